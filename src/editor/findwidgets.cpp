/*
 * Builds and reads the widgets that both find tool windows share, and holds the small helpers they
 * use for keys, window flags and staying on top. FindWidgets creates the search box and the
 * direction group as children of the window passed in, so that window owns and deletes them. The
 * key helpers attach event filters parented to the widget they watch, so each filter goes away
 * when its widget does.
 */
#include "editor/findwidgets.h"

#include "common/u8.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace {

// Clicks `m_button` when `m_key` is pressed on it without Ctrl or Alt, and swallows that key
// press; every other key passes on unchanged.
class KeyClickFilter : public QObject {
public:
    KeyClickFilter(QAbstractButton* button, int key) : QObject(button), m_button(button), m_key(key) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == m_key && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_button;
    int m_key;
};

// Enter in the search box clicks the window's search button, once, and goes no further.
class EnterClickFilter : public QObject {
public:
    EnterClickFilter(QAbstractButton* button, QObject* parent) : QObject(parent), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Unlike KeyClickFilter, this filter checks neither `watched` nor the modifiers, so
        // Ctrl+Enter clicks as well.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_button;
};

} // namespace

void FindWidgets::searchOnEnter(QAbstractButton* button)
{
    // Key presses typed into an editable combo box reach its line edit, so the filter is installed
    // on the line edit as well as on the box.
    m_searchBox->installEventFilter(new EnterClickFilter(button, m_searchBox));
    if (QLineEdit* edit = m_searchBox->lineEdit())
        edit->installEventFilter(new EnterClickFilter(button, edit));
}

void FindWidgets::createSearchBox(QWidget* window, const QStringList& history)
{
    m_searchLabel = new QLabel(u8("查找内容："), window);
    m_searchBox = new QComboBox(window);
    m_searchBox->setObjectName(u8("组合框_查找内容"));
    m_searchBox->setEditable(true);
    // NoInsert stops the combo box from adding typed text to its list by itself; new texts enter
    // the list only through addToHistory.
    m_searchBox->setInsertPolicy(QComboBox::NoInsert);
    m_searchBox->addItems(history);
    m_searchBox->setMinimumWidth(220);
    m_searchLabel->setBuddy(m_searchBox);
}

void FindWidgets::createDirectionBox(QWidget* window)
{
    m_directionBox = new QGroupBox(u8("方向"), window);
    m_directionBox->setObjectName(u8("方向"));
    auto* up = new QRadioButton(u8("向上"), m_directionBox);
    up->setObjectName(u8("单选框_向上"));
    m_down = new QRadioButton(u8("向下"), m_directionBox);
    m_down->setObjectName(u8("单选框_向下"));
    m_down->setChecked(true);
    auto* layout = new QHBoxLayout(m_directionBox);
    layout->addWidget(up);
    layout->addWidget(m_down);
}

QString FindWidgets::searchText() const { return m_searchBox->currentText(); }

void FindWidgets::setSearchText(const QString& text) { m_searchBox->setEditText(text); }

void FindWidgets::addToHistory(const QString& text)
{
    // Adding the first item to an empty editable box makes it the current item, which replaces the
    // edit text, so the typed text is read first and put back afterwards.
    const QString current = m_searchBox->currentText();
    m_searchBox->addItem(text);
    m_searchBox->setEditText(current);
}

findsearch::Direction FindWidgets::direction() const
{
    return m_down->isChecked() ? findsearch::Direction::Down : findsearch::Direction::Up;
}

Qt::WindowFlags findToolWindowFlags()
{
    return Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

void setUpFindToolWindow(QWidget* window, const QString& title)
{
    // Closing deletes the window, so a QPointer to it, like the ones FindController keeps, turns
    // null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->setObjectName(title);
}

void clickOnKey(QAbstractButton* button, int key)
{
    button->installEventFilter(new KeyClickFilter(button, key));
}

void setStaysOnTop(QWidget* window, bool onTop)
{
    // Nothing is done when the flag already has the wanted value, so an open window is not hidden
    // and shown again for no reason.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = window->isVisible();
    const QPoint pos = window->pos();
    // Changing a window's flags hides it; show it again where it was.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        window->move(pos);
        window->show();
    }
}
