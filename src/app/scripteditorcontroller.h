// ScriptEditorController: what the editor knows about server scripts, in the main window: label
// jumps (F12, Ctrl+click, Alt+Left back), the outline page "大纲" with section folding, the
// explanations of library commands (hover, the hint list's candidate, the "脚本词库" list), the
// Mir 2 colouring switch, the script check with its results page "检查结果", the usual editor
// keys with the cursor pane of the status bar, the busy cursor and note while a large file opens,
// and the session that comes back at the next start.
// All of it is added beside the window's own menus and panes, under the menu "脚本(&J)".
#pragma once

#include "app/session.h"
#include "editor/scriptlexer.h"
#include "editor/scriptmodel.h"
#include "remote/busycursor.h"

#include <QObject>

#include <optional>

class AppServices;
class CheckPanel;
class ExplanationTips;
class GameNamesSource;
class HintList;
class LabelJumper;
class MainWindow;
class OutlinePanel;
class QAction;
class QLabel;
class ScriptColouring;
class ScriptOutline;
namespace filework { class JobRunner; }

class ScriptEditorController : public QObject {
    Q_OBJECT
public:
    ScriptEditorController(MainWindow& window, AppServices& services, HintList* hintList);

    LabelJumper* jumper() const { return m_jumper; }
    ScriptOutline* outline() const { return m_outline; }
    OutlinePanel* outlinePanel() const { return m_outlinePanel; }
    CheckPanel* checkPanel() const { return m_checkPanel; }
    ScriptColouring* colouring() const { return m_colouring; }
    QAction* colouringAction() const { return m_colouringAction; }

    // The version's item, monster and map names the check judges scripts' names by.
    void setGameNames(GameNamesSource* names) { m_names = names; }

    // "检查脚本": the current script; the findings go to the page "检查结果".
    QList<script::Finding> checkCurrentScript();
    // "检查整个版本": every NPC, quest and map script of the version, on worker threads.
    void checkVersion();
    bool versionCheckRunning() const;
    // Findings of another check of the version (the world check) in the same page, under
    // `heading`; a double-click goes to the line as for the script check's own.
    void showVersionFindings(const QString& heading, const QList<script::Finding>& findings);

    // Ctrl+G without the dialog: 1-based line.
    void gotoLine(int line);

    // The explanation of a command (upper-cased GBK) for the current engine; empty when the
    // loaded library does not know it.
    QString explanation(const QByteArray& upperCommand);

    // The session of this window, as it would be stored now / restored from `state`.
    SessionState currentSession() const;
    void restoreSession(const SessionState& state);
    bool saveSession() const;

private:
    void buildMenu();
    void showOpening(const QString& title);
    void endOpening();
    void updateCursorPane();
    void showCandidateTip();
    void refreshLibraryIndex();
    script::CheckContext checkContext();
    // A check's heading, with the line saying which names went unchecked when the version
    // lacks their files.
    static QString withNamesNote(const QString& heading, const script::CheckContext& context);
    void showFindings(const QString& path, const QList<script::Finding>& findings);
    void openFinding(const QString& path, int line);

    MainWindow& m_window;
    AppServices& m_services;
    HintList* m_hintList;
    GameNamesSource* m_names = nullptr;
    LabelJumper* m_jumper = nullptr;
    ScriptOutline* m_outline = nullptr;
    OutlinePanel* m_outlinePanel = nullptr;
    CheckPanel* m_checkPanel = nullptr;
    ScriptColouring* m_colouring = nullptr;
    ExplanationTips* m_tips = nullptr;
    QLabel* m_cursorPane = nullptr;
    QLabel* m_candidateTip = nullptr;
    QAction* m_colouringAction = nullptr;
    QAction* m_checkOnSave = nullptr;
    filework::JobRunner* m_runner = nullptr;
    bool m_colouringChosen = false;
    std::optional<BusyCursor> m_openingBusy; // while a large file opens
    QString m_openingNote;

    // The library as the explanations and the colouring see it, rebuilt when it changed.
    qsizetype m_indexedSize = -1;
    QString m_indexedEngine;
    QHash<QByteArray, QString> m_explanations;
    scriptlexer::Commands m_commands;
};
