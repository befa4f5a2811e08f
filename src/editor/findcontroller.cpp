/*
 * Drives find and replace on the editor through two tool windows, each created on first use with
 * its own history list. A search from the find window is kept in m_state, which the next and
 * previous actions repeat; a search from the replace window leaves m_state alone. Every search
 * goes through searchAndSelect, which hands the editor's findText to findsearch::Search and
 * selects the hit. A failed repeat disables its own action until a search succeeds or the other
 * direction is used. Each not-found message is shown with the tool window briefly taken off the
 * top.
 */
#include "editor/findcontroller.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/platform.h"
#include "editor/codeeditor.h"
#include "editor/findwindow.h"
#include "editor/replacewindow.h"

#include <QAction>

namespace {

QString notFoundText(const QString& typed)
{
    return QString::fromUtf8("没有找到与“") + typed + QString::fromUtf8("”匹配的文本");
}

QString findCaption() { return QString::fromUtf8("查找"); }

} // namespace

FindController::FindController(CodeEditor* editor, Platform& platform, QWidget* windowParent,
                               QAction* next, QAction* previous, QObject* parent)
    : QObject(parent), m_editor(editor), m_platform(platform), m_windowParent(windowParent),
      m_next(next), m_previous(previous)
{
    // Both repeat actions start enabled; with nothing searched yet, they do nothing.
    enableRepeats();
    if (m_next)
        connect(m_next, &QAction::triggered, this, &FindController::findNext);
    if (m_previous)
        connect(m_previous, &QAction::triggered, this, &FindController::findPrevious);
}

void FindController::openFindWindow()
{
    if (!m_findWindow) {
        m_findWindow = new FindWindow(m_findHistory, m_windowParent);
        connect(m_findWindow, &FindWindow::findRequested, this,
                [this] { searchFrom(m_findWindow.data(), m_findHistory, true); });
    }
    // The window is refilled with the current selection each time it is opened, also when it
    // already exists.
    m_findWindow->setSearchText(QString::fromUtf8(m_editor->selectedTextUtf8()));
    m_findWindow->show();
    m_findWindow->raise();
    m_findWindow->activateWindow();
}

void FindController::openReplaceWindow()
{
    if (!m_replaceWindow) {
        m_replaceWindow = new ReplaceWindow(m_replaceHistory, m_windowParent);
        connect(m_replaceWindow, &ReplaceWindow::findRequested, this,
                [this] { searchFrom(m_replaceWindow.data(), m_replaceHistory, false); });
        connect(m_replaceWindow, &ReplaceWindow::replaceRequested, this,
                &FindController::replaceSelection);
        connect(m_replaceWindow, &ReplaceWindow::replaceAllRequested, this,
                &FindController::replaceAll);
    }
    m_replaceWindow->setSearchText(QString::fromUtf8(m_editor->selectedTextUtf8()));
    m_replaceWindow->show();
    m_replaceWindow->raise();
    m_replaceWindow->activateWindow();
}

template <class Window>
void FindController::searchFrom(Window* window, QStringList& history, bool keepForRepeats)
{
    if (!window)
        return;
    const QString typed = window->searchText();
    const QByteArray utf8 = typed.toUtf8();
    if (utf8.isEmpty())
        return;
    // Only new text is added, once to this history list and once to the window's own list.
    if (!history.contains(typed)) {
        history.append(typed);
        window->addToHistory(typed);
    }
    const findsearch::Options options = window->options();
    // Kept before searching, so text that is not found is still what next and previous repeat.
    if (keepForRepeats)
        m_state = FindState{utf8, typed, options};
    if (!searchAndSelect(utf8, window->direction(), options)) {
        reportNotFound(typed, window);
        return;
    }
    // Reached only after a hit; a failed search leaves the actions as they were.
    enableRepeats();
}

void FindController::replaceSelection()
{
    if (!m_replaceWindow)
        return;
    // Whatever is selected is replaced; it is not compared with the search text.
    if (m_editor->selectionEnd() > m_editor->selectionStart()) {
        const QString replacement = m_replaceWindow->replacementText();
        if (replacement.isEmpty())
            m_editor->clearSelection();
        else
            m_editor->replaceSelectionUtf8(replacement.toUtf8());
    }
    // Then searches again with the window's text and direction, starting from the new selection.
    searchFrom(m_replaceWindow.data(), m_replaceHistory, false);
}

void FindController::replaceAll()
{
    if (!m_replaceWindow)
        return;
    const QString from = m_replaceWindow->searchText();
    if (from.isEmpty())
        return;
    const QString to = m_replaceWindow->replacementText();
    const bool matchCase = m_replaceWindow->options().matchCase;

    QList<qsizetype> unencodable;
    const QByteArray document = m_editor->textGbk(&unencodable);
    // The byte-level GBK replacement is used only when the document, the search text and the
    // replacement all encode in GBK.
    const bool gbkSafe = unencodable.isEmpty() && gbk::canEncode(from) && gbk::canEncode(to);

    // One undo step brings the whole document back.
    m_editor->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    if (gbkSafe) {
        const QByteArray gbkFrom = gbk::encode(from);
        const QByteArray gbkTo = gbk::encode(to);
        const QByteArray replaced = matchCase
            ? gbktext::ReplaceAll(document, gbkFrom, gbkTo)
            : gbktext::ReplaceAllIgnoreCase(document, gbkFrom, gbkTo);
        // The whole text is cleared and written back, not patched in place.
        m_editor->clearAll();
        m_editor->addTextGbk(replaced);
    } else {
        // A round trip through GBK would turn the characters it cannot hold into '?'.
        const QString text = QString::fromUtf8(m_editor->textUtf8());
        const QString replaced = findsearch::ReplaceAllText(text, from, to, matchCase);
        m_editor->clearAll();
        m_editor->addTextUtf8(replaced.toUtf8());
    }
    m_editor->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

void FindController::findNext() { repeatSearch(findsearch::Direction::Down); }

void FindController::findPrevious() { repeatSearch(findsearch::Direction::Up); }

void FindController::repeatSearch(findsearch::Direction direction)
{
    const bool down = direction == findsearch::Direction::Down;
    // self is the action just used and other its opposite; using one direction re-enables the
    // other, which an earlier failure may have disabled.
    QPointer<QAction>& self = down ? m_next : m_previous;
    QPointer<QAction>& other = down ? m_previous : m_next;
    if (other)
        other->setEnabled(true);
    if (m_state.utf8.isEmpty())
        return;
    if (!searchAndSelect(m_state.utf8, direction, m_state.options)) {
        // A repeat has no tool window to name, so the message goes over the editor's window, and
        // this direction is then disabled. Example: after the last "foo", next fails and is
        // disabled; previous still finds a hit and enables next again.
        reportNotFound(m_state.typed, nullptr);
        if (self)
            self->setEnabled(false);
    }
}

bool FindController::searchAndSelect(const QByteArray& utf8, findsearch::Direction direction,
                                     const findsearch::Options& options)
{
    const CodeEditor* editor = m_editor;
    const findsearch::Finder finder = [editor](int flags, const QByteArray& text, long start,
                                               long end, long* foundStart, long* foundEnd) {
        return editor->findText(flags, text, start, end, foundStart, foundEnd);
    };
    // Search gets the current selection and the document length and decides where to start; the
    // hit's range becomes the selection.
    const findsearch::Hit hit =
        findsearch::Search(finder, utf8, direction, m_editor->selectionStart(),
                           m_editor->selectionEnd(), m_editor->length(), options);
    if (!hit.found)
        return false;
    m_editor->setSel(hit.start, hit.end);
    return true;
}

void FindController::reportNotFound(const QString& typed, QWidget* window)
{
    // An always-on-top tool window would cover the message box.
    QPointer<QWidget> guard(window);
    if (window)
        setStaysOnTop(window, false);
    m_platform.message(notFoundText(typed), findCaption(), Platform::Buttons::Ok,
                       Platform::Icon::None, window ? window : m_editor->window());
    if (guard)
        setStaysOnTop(guard, true);
}

void FindController::enableRepeats()
{
    if (m_next)
        m_next->setEnabled(true);
    if (m_previous)
        m_previous->setEnabled(true);
}

#include "moc_findcontroller.cpp"
