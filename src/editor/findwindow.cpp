#include "editor/findwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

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

} // namespace

void clickOnKey(QAbstractButton* button, int key)
{
    button->installEventFilter(new KeyClickFilter(button, key));
}

void setStaysOnTop(QWidget* window, bool onTop)
{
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

FindWindow::FindWindow(const QStringList& history, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u8("查找…"));
    setObjectName(u8("查找…"));

    auto* label = new QLabel(u8("查找内容："), this);
    m_searchBox = new QComboBox(this);
    m_searchBox->setObjectName(u8("组合框_查找内容"));
    m_searchBox->setEditable(true);
    m_searchBox->setInsertPolicy(QComboBox::NoInsert);
    m_searchBox->addItems(history);
    m_searchBox->setMinimumWidth(220);
    label->setBuddy(m_searchBox);

    m_wholeWord = new QCheckBox(u8("全字匹配"), this);
    m_wholeWord->setObjectName(u8("全字匹配"));
    m_matchCase = new QCheckBox(u8("区分大小写"), this);
    m_matchCase->setObjectName(u8("区分大小写"));
    m_wrapAround = new QCheckBox(u8("循环查找"), this);
    m_wrapAround->setObjectName(u8("循环查找"));

    auto* directionBox = new QGroupBox(u8("方向"), this);
    directionBox->setObjectName(u8("方向"));
    m_up = new QRadioButton(u8("向上"), directionBox);
    m_up->setObjectName(u8("单选框_向上"));
    m_down = new QRadioButton(u8("向下"), directionBox);
    m_down->setObjectName(u8("单选框_向下"));
    m_down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(directionBox);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    m_find = new QPushButton(u8("查找(F)"), this);
    m_find->setObjectName(u8("查找(F)"));
    m_close = new QPushButton(u8("关闭"), this);
    m_close->setObjectName(u8("关闭"));
    clickOnKey(m_find, Qt::Key_F);

    auto* options = new QVBoxLayout;
    options->addWidget(m_wholeWord);
    options->addWidget(m_matchCase);
    options->addWidget(m_wrapAround);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_find);
    buttons->addWidget(m_close);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_searchBox, 0, 1, 1, 2);
    grid->addLayout(options, 1, 0, 1, 2);
    grid->addWidget(directionBox, 1, 2);
    grid->addLayout(buttons, 0, 3, 2, 1);

    connect(m_find, &QPushButton::clicked, this, &FindWindow::findRequested);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(sizeHint());
}

QString FindWindow::searchText() const { return m_searchBox->currentText(); }

void FindWindow::setSearchText(const QString& text) { m_searchBox->setEditText(text); }

void FindWindow::addToHistory(const QString& text)
{
    const QString current = m_searchBox->currentText();
    m_searchBox->addItem(text);
    m_searchBox->setEditText(current);
}

findsearch::Direction FindWindow::direction() const
{
    return m_down->isChecked() ? findsearch::Direction::Down : findsearch::Direction::Up;
}

findsearch::Options FindWindow::options() const
{
    return findsearch::Options{m_wholeWord->isChecked(), m_matchCase->isChecked(),
                               m_wrapAround->isChecked()};
}
