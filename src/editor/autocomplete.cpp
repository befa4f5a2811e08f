#include "editor/autocomplete.h"

#include "common/gbk.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/hintindex.h"
#include "editor/hintlist.h"

#include <QAction>
#include <QKeyEvent>
#include <QEvent>
#include <QRect>
#include <QTabWidget>

namespace {

bool isTakeKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Autocomplete::Autocomplete(CodeEditor* editor, DocumentWorkspace* workspace, HintList* list,
                           const HintIndex& index, FirstPressLoader firstPressLoader,
                           QObject* parent)
    : QObject(parent), m_editor(editor), m_list(list), m_index(index),
      m_firstPressLoader(std::move(firstPressLoader))
{
    // characterTyped comes after the document's modified mark is set.
    connect(workspace, &DocumentWorkspace::characterTyped, this, [this] { onCharacterAdded(); });
    m_editor->addKeyFilter([this](QKeyEvent* event) { return onEditorKey(event); });
    connect(m_editor, &CodeEditor::leftButtonPressed, this, &Autocomplete::onEditorLeftButton);
    connect(m_list, &HintList::takeRequested, this, &Autocomplete::takeFromList);
    connect(m_list, &HintList::focusReturnRequested, this, [this] { m_editor->setFocus(); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, &Autocomplete::takeFromList);
    if (workspace)
        connect(workspace->tabs(), &QTabWidget::currentChanged, this, &Autocomplete::hideList);
    m_window = m_editor->window();
    m_window->installEventFilter(this);
}

bool Autocomplete::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowDeactivate)
        hideList();
    return QObject::eventFilter(watched, event);
}

void Autocomplete::hideList()
{
    m_list->hide();
    m_listDocument = nullptr;
}

void Autocomplete::onCharacterAdded()
{
    if (m_off)
        return;
    const long pos = m_editor->currentPos();
    if (m_argumentHinter) {
        const std::optional<ArgumentOffer> offer = m_argumentHinter(pos, true);
        if (offer && !offer->entries.isEmpty()) {
            showEntries(offer->entries, offer->notes);
            m_showsArgument = true;
            return;
        }
    }
    const long start = m_editor->wordStart(pos);
    const long end = m_editor->wordEnd(pos);
    const QByteArray word = m_editor->textRangeGbk(start, end);
    if (word.isEmpty() || pos != end)
        return;

    showEntries(m_index.Search(word), {});
}

void Autocomplete::showEntries(const QList<HintEntry>& results, const QStringList& notes)
{
    m_showsArgument = false;
    m_list->setEntries(results, notes);
    if (results.isEmpty()) {
        m_list->hide();
        return;
    }
    // A list that is showing already stays where it is, so it does not jump while typing.
    if (m_list->isHidden())
        m_list->move(keptInside(placementFor(m_editor->caretPoint()), m_editor->caretPoint()));
    m_listDocument = m_editor->document();
    m_list->show();
    m_list->raise();
    // Made current once the list shows, so whatever follows the current candidate (its
    // explanation) sees a visible list.
    m_list->setCurrentRow(0);
}

bool Autocomplete::onEditorKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool visible = m_list->isVisible();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && visible) {
        // Up advances too: the list is entered at the item after the current one either way.
        m_list->setFocus();
        m_list->advance();
        return false;
    }
    if (isTakeKey(key) && visible)
        takeCandidate();
    m_list->hide();
    return true;
}

void Autocomplete::onEditorLeftButton()
{
    m_list->hide();
}

bool Autocomplete::takeCandidate()
{
    // Never into another document than the one the list was offered for.
    if (m_list->isHidden() || (m_listDocument && m_editor->document() != m_listDocument)) {
        hideList();
        return false;
    }
    const int row = m_list->currentRow();
    const QByteArray word = row >= 0 ? m_list->entry(row).word : QByteArray();
    if (word.isEmpty()) {
        m_list->hide();
        return false;
    }
    const long pos = m_editor->currentPos();
    // An argument's name replaces the whole argument, brackets and all; a command its word.
    const std::optional<ArgumentOffer> span = m_showsArgument && m_argumentHinter
                                                  ? m_argumentHinter(pos, false) : std::nullopt;
    if (span)
        m_editor->setSel(span->start, span->end);
    else
        m_editor->setSel(m_editor->wordStart(pos), m_editor->wordEnd(pos));
    m_editor->replaceSelectionUtf8(gbk::toUtf8(word));
    m_list->hide();
    return true;
}

void Autocomplete::takeFromList()
{
    if (takeCandidate())
        m_editor->addTextUtf8(" ");
    m_editor->setFocus();
}

QPoint Autocomplete::placementFor(const QPoint& caret) const
{
    if (m_placement)
        return m_placement(caret);
    QWidget* parent = m_list->parentWidget();
    const QPoint at = parent ? m_editor->viewport()->mapTo(parent, caret) : caret;
    return at + QPoint(0, 20);
}

QPoint Autocomplete::keptInside(QPoint at, const QPoint& caret) const
{
    const QWidget* parent = m_list->parentWidget();
    if (!parent)
        return at;
    const QRect area = parent->rect();
    const QSize size = m_list->size();
    const QPoint caretAt = m_editor->viewport()->mapTo(parent, caret); // top of the caret's line
    if (at.y() + size.height() > area.bottom() + 1)
        at.setY(caretAt.y() - size.height());
    if (at.x() + size.width() > area.right() + 1)
        at.setX(caretAt.x() - size.width());
    // A window too small for the list shows its top-left corner.
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - size.width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() + 1 - size.height())));
    return at;
}

void Autocomplete::attachSwitch(QAction* action)
{
    m_switch = action;
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, &Autocomplete::pressSwitch);
    applySwitchLook();
}

void Autocomplete::pressSwitch()
{
    if (!m_loaded && m_firstPressLoader) {
        if (m_firstPressLoader())
            m_loaded = true;
        else
            m_dimmed = false; // the flip below leaves the switch off
    }
    m_dimmed = !m_dimmed;
    m_off = m_dimmed;
    applySwitchLook();
}

void Autocomplete::applySwitchLook()
{
    if (!m_switch)
        return;
    // Qt has no indeterminate tool button. The switch is checkable, and its icon draws the
    // unchecked state greyed, as the disabled state would, on a button that stays clickable.
    m_switch->setChecked(!m_dimmed);
    m_switch->setProperty("indeterminate", m_dimmed);
}

#include "moc_autocomplete.cpp"
