// FindController: find and replace in the document shown in the editor. It opens the find
// window "查找…" and the replace window "替换…" (one of each, reused while open), keeps what
// outlives them (FindState and the two histories) and carries out "下一处" and "上一处" with
// the enabling of those two menu items.
#pragma once

#include "editor/findsearch.h"
#include "editor/findwindow.h"
#include "editor/replacewindow.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class CodeEditor;
class Platform;
class QAction;
class QWidget;

// The last search made in the find window: what "下一处" and "上一处" repeat.
struct FindState {
    QByteArray utf8;             // the search text in the editor's encoding; empty before any
    QString typed;               // the text as typed, for the messages
    findsearch::Options options; // the ticks of that search
};

class FindController : public QObject {
    Q_OBJECT
public:
    // `windowParent` owns the tool windows (the main window); `next` and `previous` are the
    // menu items "下一处" and "上一处", which this controller triggers and enables.
    FindController(CodeEditor* editor, Platform& platform, QWidget* windowParent, QAction* next,
                   QAction* previous, QObject* parent = nullptr);

    void openFindWindow();
    void openReplaceWindow();
    void findNext();       // "下一处"
    void findPrevious();   // "上一处"

    const FindState& state() const { return m_state; }
    const QStringList& findHistory() const { return m_findHistory; }
    const QStringList& replaceHistory() const { return m_replaceHistory; }
    FindWindow* findWindow() const { return m_findWindow; }
    ReplaceWindow* replaceWindow() const { return m_replaceWindow; }

private:
    // Searches for what `window` holds, adding a new text to `history` and to the window's
    // list. Only a search from the find window is kept in FindState for "下一处"/"上一处".
    template <class Window>
    void searchFrom(Window* window, QStringList& history, bool keepForRepeats);
    // "下一处" (down) or "上一处" (up): repeats the kept search. The other item is enabled
    // again; this one is disabled when nothing more is found.
    void repeatSearch(findsearch::Direction direction);
    void replaceSelection();
    void replaceAll();

    // Searches from the selection and selects the occurrence; false when there is none.
    bool searchAndSelect(const QByteArray& utf8, findsearch::Direction direction,
                         const findsearch::Options& options);
    void reportNotFound(const QString& typed, QWidget* window);
    void enableRepeats();

    CodeEditor* m_editor;
    Platform& m_platform;
    QWidget* m_windowParent;
    QPointer<QAction> m_next;
    QPointer<QAction> m_previous;
    QPointer<FindWindow> m_findWindow;
    QPointer<ReplaceWindow> m_replaceWindow;
    FindState m_state;
    QStringList m_findHistory;
    QStringList m_replaceHistory;
};
