/*
 * Wires script-aware features into the main window's editor. The constructor builds the label
 * jumper, outline, check panel, colouring, hover tips and candidate note, and connects them to
 * editor, workspace and list signals; buildMenu adds their actions. refreshLibraryIndex turns the
 * word library into an explanation map and a command-kind map for the current engine, rebuilt
 * lazily when explanations, checks or the colouring ask. A single script is checked synchronously
 * on the editor's GBK text, while the version check runs through a JobRunner whose signals are
 * connected per run and cut when it finishes. The session is restored after startedUp and saved on
 * closing.
 */
#include "app/scripteditorcontroller.h"

#include "app/actionids.h"
#include "app/appservices.h"
#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "editor/checkpanel.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/explanationtips.h"
#include "editor/gamenamehints.h"
#include "editor/hintlist.h"
#include "editor/labeljump.h"
#include "editor/outlinepanel.h"
#include "editor/scriptcheckjob.h"
#include "editor/scriptcolouring.h"
#include "editor/scriptoutline.h"
#include "filework/jobrunner.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Lifetime in milliseconds of the transient status-bar notes.
constexpr int kNoteMs = 6000;

// Maps Scintilla's end-of-line mode for the cursor pane: 1 gives CR, 2 gives LF, and anything
// else, including 0, gives CR LF.
QString eolName(long mode)
{
    switch (mode) {
    case 1: return QStringLiteral("CR");
    case 2: return QStringLiteral("LF");
    default: return QStringLiteral("CR LF");
    }
}

// A page of a tab control that holds one widget filling it.
QWidget* addPage(QTabWidget* tabs, QWidget* content, const QString& title)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    // The tab widget takes ownership of the page, and the layout reparents content into it.
    tabs->addTab(page, title);
    return page;
}

// Hides the candidate's explanation when the hint list goes.
class HideFollower : public QObject {
public:
    HideFollower(QWidget* follower, QObject* parent) : QObject(parent), m_follower(follower) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_follower->hide();
        // The event is passed on, never consumed, so the watched list still handles its own hide.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_follower;
};

} // namespace

ScriptEditorController::ScriptEditorController(MainWindow& window, AppServices& services,
                                               HintList* hintList)
    : QObject(&window), m_window(window), m_services(services), m_hintList(hintList)
{
    // The window's editor and workspace must already exist; the hooks below hold the workspace by
    // pointer and the window and services by reference.
    CodeEditor& editor = *window.editor();
    DocumentWorkspace* workspace = window.workspace();

    LabelJumper::Hooks hooks;
    // Read at each jump, not now, so a later change of version is seen.
    hooks.versionPath = [&services] { return services.state().versionPath; };
    // Empty when no document is current (number 0) or the current one is untitled.
    hooks.currentFile = [workspace]() -> QString {
        const int n = workspace->currentNumber();
        if (n == 0 || workspace->document(n).untitled)
            return QString();
        return paths::native(workspace->document(n).pathText);
    };
    hooks.open = [workspace](const QString& path) {
        workspace->OpenInTab(path);
        return true;
    };
    hooks.status = [&window](const QString& text) { window.statusBar()->showMessage(text, kNoteMs); };
    m_jumper = new LabelJumper(editor, hooks, this);

    m_outline = new ScriptOutline(editor, this);
    m_outlinePanel = new OutlinePanel;
    addPage(window.leftPane(), m_outlinePanel, u8("大纲"));
    connect(m_outline, &ScriptOutline::sectionsChanged, m_outlinePanel, &OutlinePanel::setSections);
    // Outline sections carry 0-based lines, while gotoLine takes 1-based ones, hence the + 1.
    connect(m_outlinePanel, &OutlinePanel::sectionActivated, this, [this](int line) {
        gotoLine(line + 1);
        m_window.editor()->setFocus();
    });
    // After the workspace has shown the tab's document.
    connect(workspace->tabs(), &QTabWidget::currentChanged, m_outline, &ScriptOutline::refresh,
            Qt::QueuedConnection);

    m_checkPanel = new CheckPanel;
    addPage(window.bottomPane(), m_checkPanel, u8("检查结果"));
    connect(m_checkPanel, &CheckPanel::findingActivated, this, &ScriptEditorController::openFinding);

    m_colouring = new ScriptColouring(editor, this);
    // Hover tips look words up through explanation(), so they share the index the checks use and
    // refresh it first.
    m_tips = new ExplanationTips(editor, [this](const QByteArray& word) { return explanation(word); }, this);

    // A child label of the window rather than a tooltip, placed by hand beside the hint list in
    // showCandidateTip.
    m_candidateTip = new QLabel(&window);
    m_candidateTip->setObjectName(u8("候选说明"));
    m_candidateTip->setWordWrap(true);
    // Caps the width computed in showCandidateTip; longer notes wrap.
    m_candidateTip->setMaximumWidth(320);
    m_candidateTip->setStyleSheet(QStringLiteral(
        "QLabel { background: rgb(255,255,225); color: black; border: 1px solid gray; padding: 3px; }"));
    m_candidateTip->hide();
    // Without a hint list the note is never shown; with one, a new current candidate re-places it
    // and hiding the list hides it.
    if (m_hintList) {
        // No connection is made when the list has no selection model.
        if (QItemSelectionModel* selection = m_hintList->selectionModel())
            connect(selection, &QItemSelectionModel::currentChanged, this,
                    &ScriptEditorController::showCandidateTip);
        // The filter is a child of this controller, so it lives as long as the controller does.
        m_hintList->installEventFilter(new HideFollower(m_candidateTip, this));
    }

    // "脚本词库": the selected row's explanation in the status bar; a double-click inserts the
    // command at the caret.
    QListView* words = window.wordList();
    // Shows the row's name and its tooltip text joined by a full-width colon; invalid indexes are
    // ignored.
    auto explainRow = [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        const QString tip = index.data(Qt::ToolTipRole).toString();
        m_window.statusBar()->showMessage(index.data(Qt::DisplayRole).toString() + u8("：") + tip, kNoteMs);
    };
    // Mouse clicks and keyboard activation both show the note.
    connect(words, &QListView::clicked, this, explainRow);
    connect(words, &QListView::activated, this, explainRow);
    connect(words, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        const QString command = index.data(Qt::DisplayRole).toString();
        if (command.isEmpty())
            return;
        // replaceSelectionUtf8 takes UTF-8 bytes; the command replaces any selection at the caret.
        m_window.editor()->replaceSelectionUtf8(command.toUtf8());
        m_window.editor()->setFocus();
    });

    m_cursorPane = new QLabel(&window);
    m_cursorPane->setObjectName(u8("光标位置"));
    window.statusBar()->addPermanentWidget(m_cursorPane);
    // Every UI update the editor reports, such as a caret move, rewrites the line and column pane.
    connect(&editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { updateCursorPane(); });
    connect(&editor, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] {
        // Runs only when the check-on-save option is on and the workspace records the current
        // document as unmodified.
        if (m_checkOnSave->isChecked() && !m_window.workspace()->document(m_window.workspace()->currentNumber()).modified)
            checkCurrentScript();
    });

    // The two signals bracket a large file's load: a busy cursor and note appear first and go once
    // it is in.
    connect(workspace, &DocumentWorkspace::largeFileOpening, this, &ScriptEditorController::showOpening);
    connect(workspace, &DocumentWorkspace::largeFileOpened, this, &ScriptEditorController::endOpening);

    // A child of the controller; it runs one version check at a time.
    m_runner = new filework::JobRunner(this);
    // Must run before any signal above can fire, since those handlers use m_checkOnSave and the
    // colouring action it creates.
    buildMenu();
    // Fills the cursor pane once before the editor reports any update.
    updateCursorPane();

    // The run's session comes back once the start-up is over; it is written when the window
    // closes.
    connect(&window, &MainWindow::startedUp, this, [this] {
        restoreSession(LoadSession(SessionFilePath(m_services.state().dataDirectory)));
    });
    connect(&window, &MainWindow::closing, this, [this] { saveSession(); });
}

void ScriptEditorController::buildMenu()
{
    QMenu* menu = m_window.menuBar()->addMenu(u8("脚本(&J)"));
    menu->setObjectName(u8("脚本"));
    // Creates an action owned by the window, named by id, with a shortcut unless keys is empty,
    // connects it to slot and registers it with the window so it can be looked up by id.
    auto add = [this, menu](const char* id, const char* text, const char* keys, auto slot) {
        auto* action = new QAction(u8(text), &m_window);
        action->setObjectName(QString::fromLatin1(id));
        if (*keys)
            action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        // The slot may take the checked flag of triggered or no argument; the colouring slot uses
        // the flag.
        connect(action, &QAction::triggered, this, slot);
        menu->addAction(action);
        m_window.registerAction(action);
        return action;
    };
    add("script.jump", "跳转到标签", "F12", [this] { m_jumper->jumpFrom(m_window.editor()->currentPos()); });
    add("script.back", "返回跳转前的位置", "Alt+Left", [this] { m_jumper->back(); });
    add("script.gotoLine", "转到行…", "Ctrl+G", [this] {
        bool ok = false;
        const long lines = m_window.editor()->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
        // Allows 1 up to the line count, defaulting to 1: a 120-line file accepts 1 to 120; on
        // cancel ok stays false and the caret stays put.
        const int line = QInputDialog::getInt(&m_window, u8("转到行"), u8("行号（1 - %1）：").arg(lines),
                                              1, 1, int(lines), 1, &ok);
        if (ok)
            gotoLine(line);
    });
    menu->addSeparator();
    add("script.foldAll", "全部折叠", "", [this] { m_outline->foldAll(); });
    add("script.unfoldAll", "全部展开", "", [this] { m_outline->unfoldAll(); });
    menu->addSeparator();
    add("script.check", "检查脚本", "", [this] { checkCurrentScript(); });
    add("script.checkVersion", "检查整个版本", "", [this] { checkVersion(); });
    // No slot of its own: its checked state is read at each save point.
    m_checkOnSave = add("script.checkOnSave", "保存时检查脚本", "", [] {});
    m_checkOnSave->setCheckable(true);
    menu->addSeparator();
    // A hand toggle records that colouring was chosen, which the session stores and restoreSession
    // honours only when set.
    m_colouringAction = add("script.colouring", "Mir2脚本着色", "", [this](bool on) {
        m_colouringChosen = true;
        refreshLibraryIndex();
        m_colouring->setEnabled(on);
    });
    m_colouringAction->setCheckable(true);

    // Keys of every editor: F3 and Shift+F3 repeat the last search, Ctrl+H opens replacing.
    const struct {
        const char* keys;
        const char* action;
    } keys[] = {{"F3", ActionId::FindNext}, {"Shift+F3", ActionId::FindPrevious}, {"Ctrl+H", ActionId::Replace}};
    // Window-wide shortcuts that trigger the window's find and replace actions by id, so they
    // share those actions' handlers.
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key.keys)), &m_window);
        const char* id = key.action;
        connect(shortcut, &QShortcut::activated, this, [this, id] {
            // Only when the action exists and is enabled: a disabled action makes the key do
            // nothing.
            if (QAction* action = m_window.action(id); action && action->isEnabled())
                action->trigger();
        });
    }
    // The colouring follows the library once it is loaded.
    if (QAction* use = m_window.action(ActionId::UseLibrary))
        connect(use, &QAction::toggled, this, [this] {
            // Queued, so it runs after the event that toggled the action and its direct handlers;
            // the index is rebuilt only if the library size or engine changed.
            refreshLibraryIndex();
            m_colouring->setCommands(m_commands);
        }, Qt::QueuedConnection);
}

void ScriptEditorController::showOpening(const QString& title)
{
    // The window answers nothing until the file is in: the note is painted now, not when the
    // event loop would get to it.
    m_openingBusy.emplace();
    // Kept so endOpening clears only this note, not a message shown meanwhile.
    m_openingNote = u8("正在打开 %1…").arg(title);
    QStatusBar* status = m_window.statusBar();
    status->showMessage(m_openingNote);
    status->repaint();
}

void ScriptEditorController::endOpening()
{
    // Resetting the optional destroys the BusyCursor.
    m_openingBusy.reset();
    QStatusBar* status = m_window.statusBar();
    // Any other message shown since the note went up stays.
    if (status->currentMessage() == m_openingNote)
        status->clearMessage();
}

void ScriptEditorController::updateCursorPane()
{
    using B = QsciScintillaBase;
    CodeEditor* e = m_window.editor();
    const long pos = e->currentPos();
    // Scintilla's line and column are 0-based and shown 1-based; the column expands tabs, so a
    // caret after one tab at width 4 shows column 5.
    const long line = e->SendScintilla(B::SCI_LINEFROMPOSITION, pos);
    const long column = e->SendScintilla(B::SCI_GETCOLUMN, pos);
    m_cursorPane->setText(u8("行 %1，列 %2    GBK    %3")
                              .arg(line + 1).arg(column + 1).arg(eolName(e->SendScintilla(B::SCI_GETEOLMODE))));
}

void ScriptEditorController::refreshLibraryIndex()
{
    const WordLibrary& library = m_services.wordLibrary();
    const QString engine = m_services.state().engineKind;
    // Rebuilds only when the entry count or the engine differs from the last build; m_indexedSize
    // starts at -1, so the first call builds even for an empty library.
    if (library.size() == m_indexedSize && engine == m_indexedEngine)
        return;
    m_indexedSize = library.size();
    m_indexedEngine = engine;
    m_explanations.clear();
    m_commands.clear();
    const QByteArray engineGbk = gbk::encode(engine);
    const QByteArray common = gbk::lit("通用");
    // Only entries of the current engine or marked common are indexed.
    for (const WordEntry& entry : library) {
        if (entry.engine != common && entry.engine != engineGbk)
            continue;
        // Keys are ASCII upper-cased GBK, so callers must upper-case the same way before a lookup.
        const QByteArray command = gbktext::AsciiUpper(entry.command);
        // When a command appears more than once, the first entry's explanation is kept.
        if (!m_explanations.contains(command))
            m_explanations.insert(command, gbk::decode(entry.explanation));
        // Kind "2" gives 2, "3" gives 3, and any other value, empty included, gives 1.
        const int kind = entry.kind == "2" ? 2 : entry.kind == "3" ? 3 : 1;
        // The colouring works on the editor's UTF-8.
        m_commands.insert(gbk::toUtf8(command), kind);
    }
}

QString ScriptEditorController::explanation(const QByteArray& upperCommand)
{
    // Refreshed first so the lookup sees the current library and engine; an unknown command yields
    // an empty string.
    refreshLibraryIndex();
    return m_explanations.value(upperCommand);
}

void ScriptEditorController::showCandidateTip()
{
    // A hidden or absent list means no note.
    if (!m_hintList || !m_hintList->isVisible()) {
        m_candidateTip->hide();
        return;
    }
    const QModelIndex index = m_hintList->currentIndex();
    const QString word = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    // A name's note (an item's kind, a map's title) comes with the candidate.
    QString text = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    // The list's own tooltip wins; only a candidate without one falls back to the library
    // explanation of its word.
    if (text.isEmpty() && !word.isEmpty())
        text = explanation(gbktext::AsciiUpper(gbk::encode(word)));
    // Nothing to show hides any note left from the previous candidate.
    if (text.isEmpty()) {
        m_candidateTip->hide();
        return;
    }
    m_candidateTip->setText(text);
    // As wide as the text needs, up to the maximum, then as high as it wraps to: a wrapping
    // label left to adjustSize() breaks even a short note ("武器（StdMode 5）") into lines.
    const int width = qMin(m_candidateTip->fontMetrics().horizontalAdvance(text) + 12,
                           m_candidateTip->maximumWidth());
    // A text 200 pixels wide gives width 212; one 500 wide is capped at 320 and gets the height it
    // wraps to at that width.
    m_candidateTip->resize(width, m_candidateTip->heightForWidth(width));
    // Beside the list, on the side where the window has room.
    const QRect list = m_hintList->geometry();
    // Top-aligned 4 pixels right of the list; if that would pass the window's right edge, it goes
    // 4 pixels left of the list instead.
    QPoint at(list.right() + 4, list.top());
    if (at.x() + m_candidateTip->width() > m_window.width())
        at.setX(list.left() - 4 - m_candidateTip->width());
    m_candidateTip->move(at);
    m_candidateTip->show();
    // Keeps the note above the window's other children.
    m_candidateTip->raise();
}

script::CheckContext ScriptEditorController::checkContext()
{
    // Refreshed so knownCommand reflects the current library and engine.
    refreshLibraryIndex();
    script::CheckContext context;
    context.versionPath = m_services.state().versionPath;
    context.engine = m_services.state().engineKind;
    // With no explanations loaded, knownCommand stays unset.
    if (!m_explanations.isEmpty()) {
        // A copy is captured, so a later rebuild of the index does not change what a running check
        // sees.
        const QHash<QByteArray, QString> known = m_explanations;
        context.knownCommand = [known](const QByteArray& command) { return known.contains(command); };
    }
    // Names are supplied only when a source was set and a version path is known.
    if (m_names && !context.versionPath.isEmpty())
        context.names = m_names->now();
    return context;
}

QString ScriptEditorController::withNamesNote(const QString& heading, const script::CheckContext& context)
{
    const QString skipped = context.names ? context.names->skippedNote() : QString();
    // A heading "H" with the skip note "S" becomes "H；S"; an empty note leaves the heading as it
    // is.
    return skipped.isEmpty() ? heading : heading + u8("；") + skipped;
}

QList<script::Finding> ScriptEditorController::checkCurrentScript()
{
    DocumentWorkspace* workspace = m_window.workspace();
    const int n = workspace->currentNumber();
    // Empty for an untitled script, which openFinding then treats as the current document.
    const QString path = (n == 0 || workspace->document(n).untitled)
                             ? QString() : paths::native(workspace->document(n).pathText);
    QElapsedTimer timer;
    // The reported time covers building the context as well as the check.
    timer.start();
    script::CheckContext context = checkContext();
    context.scriptPath = path;
    const QList<script::Finding> findings = script::CheckScript(m_window.editor()->textGbk(), context);
    QString heading = findings.isEmpty() ? u8("%1：没有发现问题").arg(workspace->currentTitle())
                                         : u8("%1：发现%2处问题").arg(workspace->currentTitle()).arg(findings.size());
    // Clearing with the new heading replaces the findings of any earlier check.
    m_checkPanel->clear(withNamesNote(heading, context));
    m_checkPanel->addFindings(path, findings);
    showFindings(path, findings);
    m_window.statusBar()->showMessage(u8("检查脚本用时 %1 毫秒").arg(timer.elapsed()), kNoteMs);
    return findings;
}

// Both arguments are ignored: it only brings forward the bottom tab holding the check panel.
void ScriptEditorController::showFindings(const QString&, const QList<script::Finding>&)
{
    QTabWidget* bottom = m_window.bottomPane();
    for (int i = 0; i < bottom->count(); ++i) {
        // The panel sits inside the page addPage built, so the tab's widget is its ancestor, not
        // the panel itself.
        if (bottom->widget(i)->isAncestorOf(m_checkPanel))
            bottom->setCurrentIndex(i);
    }
}

bool ScriptEditorController::versionCheckRunning() const { return m_runner->isRunning(); }

void ScriptEditorController::showVersionFindings(const QString& heading,
                                                 const QList<script::Finding>& findings)
{
    m_checkPanel->clear(heading);
    m_checkPanel->addFindings(QString(), findings);
    showFindings(QString(), findings);
    m_window.statusBar()->showMessage(heading, kNoteMs);
}

void ScriptEditorController::checkVersion()
{
    // A request while a version check runs is ignored.
    if (m_runner->isRunning())
        return;
    const QString version = m_services.state().versionPath;
    // A missing version directory stops here with a message, before anything is cleared.
    if (paths::resolveExisting(version).isEmpty()) {
        m_services.platform().message(u8("版本目录“%1”不存在").arg(paths::native(version)));
        return;
    }
    const QStringList scripts = scriptcheck::VersionScripts(version);
    // Built once on this thread, then copied into the job and into the finished handler for its
    // heading.
    const script::CheckContext context = checkContext();
    m_checkPanel->clear(u8("正在检查 %1 个脚本…").arg(scripts.size()));
    showFindings(QString(), {});
    // On the heap because the handlers outlive this call; the finished handler deletes it.
    auto* counted = new int(0);
    QMetaObject::Connection batches = connect(m_runner, &filework::JobRunner::results, this,
        [this, counted](const QList<filework::ItemOutcome>& batch) {
            // Each batch's findings go under their own file's path and add to the total.
            for (const filework::ItemOutcome& outcome : batch) {
                const auto findings = outcome.value.value<QList<script::Finding>>();
                m_checkPanel->addFindings(outcome.path, findings);
                *counted += int(findings.size());
            }
        });
    QMetaObject::Connection progress = connect(m_runner, &filework::JobRunner::progress, this,
        [this](const filework::JobProgress& p) {
            m_window.statusBar()->showMessage(u8("正在检查脚本 %1/%2").arg(p.itemsDone).arg(p.itemsTotal));
        });
    // The finished connection keeps its own handle so its handler can disconnect itself; all three
    // connections are cut when the run ends, so the next run connects afresh without doubling
    // handlers.
    auto* done = new QMetaObject::Connection;
    *done = connect(m_runner, &filework::JobRunner::finished, this,
        [this, counted, batches, progress, done, context](const filework::JobReport& report) {
            disconnect(batches);
            disconnect(progress);
            disconnect(*done);
            // elapsedMs 2340 is shown as 2.3 seconds, with one decimal.
            const QString heading = withNamesNote(u8("检查了%1个脚本，发现%2处问题，用时%3秒")
                                                      .arg(report.itemsListed).arg(*counted)
                                                      .arg(double(report.elapsedMs) / 1000.0, 0, 'f', 1),
                                                  context);
            // Replaces only the heading; the findings added during the run stay listed.
            m_checkPanel->setHeading(heading);
            m_window.statusBar()->showMessage(heading, kNoteMs);
            delete counted;
            delete done;
        });
    // Started after all connections exist, so no early result or progress is missed.
    m_runner->start(scriptcheck::CheckScriptsJob(scripts, context));
}

void ScriptEditorController::openFinding(const QString& path, int line)
{
    DocumentWorkspace* workspace = m_window.workspace();
    const int n = workspace->currentNumber();
    // An empty path, as given for an untitled script or by showVersionFindings, means the current
    // document; otherwise the path is compared with the current document's native path.
    const bool current = path.isEmpty()
        || (n > 0 && !workspace->document(n).untitled
            && paths::native(workspace->document(n).pathText) == path);
    if (!current)
        workspace->OpenInTab(path);
    // The panel's lines are 0-based.
    gotoLine(line + 1);
    m_window.editor()->setFocus();
}

void ScriptEditorController::gotoLine(int line)
{
    using B = QsciScintillaBase;
    CodeEditor* e = m_window.editor();
    const long target = qMax(0, line - 1);
    // Opens any fold hiding the line and scrolls by the visibility policy before the caret moves.
    e->SendScintilla(B::SCI_ENSUREVISIBLEENFORCEPOLICY, target);
    e->SendScintilla(B::SCI_GOTOLINE, target);
}

SessionState ScriptEditorController::currentSession() const
{
    SessionState state;
    state.maximized = m_window.isMaximized();
    // When maximized, the normal geometry is stored, so restoring can set it first and then
    // maximize.
    state.geometry = state.maximized ? m_window.normalGeometry() : m_window.geometry();
    state.leftPaneWidth = int(m_window.paneSizes().leftWidth);
    state.bottomPaneHeight = int(m_window.paneSizes().bottomHeight);
    const DocumentWorkspace* workspace = m_window.workspace();
    const int current = workspace->currentNumber();
    for (int n = 1; n <= workspace->count(); ++n) {
        const OpenDocument& doc = workspace->document(n);
        // Untitled documents are not stored.
        if (doc.untitled)
            continue;
        // An index into the stored list, which skips untitled tabs: with tab 1 untitled and tab 3
        // current, it is 1.
        if (n == current)
            state.currentDocument = int(state.documents.size());
        // The current document's caret is read from the editor; the others come from the
        // workspace's record.
        const long caret = n == current ? m_window.editor()->currentPos() : doc.caret;
        state.documents.append({paths::native(doc.pathText), caret});
    }
    state.colouringChosen = m_colouringChosen;
    state.scriptColouring = m_colouring->isEnabled();
    if (const QAction* use = m_window.action(ActionId::UseLibrary))
        state.wordLibraryOn = use->isChecked();
    state.toolWindows = m_window.placement()->places();
    return state;
}

bool ScriptEditorController::saveSession() const
{
    return SaveSession(SessionFilePath(m_services.state().dataDirectory), currentSession());
}

void ScriptEditorController::restoreSession(const SessionState& state)
{
    // Geometry comes before maximizing, so leaving the maximized state returns to the stored size.
    if (!state.geometry.isEmpty())
        m_window.setGeometry(state.geometry);
    if (state.maximized)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    // A stored size of 0 or less keeps the window's own.
    if (state.leftPaneWidth > 0 || state.bottomPaneHeight > 0) {
        PaneSizes sizes = m_window.paneSizes();
        if (state.leftPaneWidth > 0)
            sizes.leftWidth = state.leftPaneWidth;
        if (state.bottomPaneHeight > 0)
            sizes.bottomHeight = state.bottomPaneHeight;
        m_window.setPaneSizes(sizes);
    }
    m_window.placement()->setPlaces(state.toolWindows);
    // Without an earlier choice, the colouring keeps its defaults.
    if (state.colouringChosen) {
        m_colouringChosen = true;
        // setChecked does not emit triggered, so the colouring is enabled directly as well.
        m_colouringAction->setChecked(state.scriptColouring);
        m_colouring->setEnabled(state.scriptColouring);
    }

    if (QAction* use = m_window.action(ActionId::UseLibrary); use && state.wordLibraryOn && !use->isChecked())
        use->trigger(); // loads the library as the first press does

    DocumentWorkspace* workspace = m_window.workspace();
    QStringList missing;
    int currentNumber = 0;
    for (int i = 0; i < state.documents.size(); ++i) {
        const SessionDocument& doc = state.documents[i];
        // A stored file that is gone is listed for the status note and skipped.
        if (!QFileInfo(doc.path).isFile()) {
            missing.append(doc.path);
            continue;
        }
        // Each opened file becomes current, so the caret is then placed in it, clamped to its
        // length.
        workspace->OpenInTab(doc.path);
        m_window.editor()->gotoPos(qMin<long>(doc.caret, m_window.editor()->length()));
        // Remembers the workspace number the stored current document got.
        if (i == state.currentDocument)
            currentNumber = workspace->currentNumber();
    }
    if (currentNumber > 0)
        workspace->tabs()->setCurrentIndex(currentNumber);
    if (!missing.isEmpty())
        m_window.statusBar()->showMessage(u8("上次打开的文件已不存在，没有打开：") + missing.join(u8("，")), kNoteMs);
    // Refreshed once after all tabs are open.
    m_outline->refresh();
}
