#include "editor/replacewindow.h"

#include "editor/findwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString u8(const char* text) { return QString::fromUtf8(text); }
} // namespace

ReplaceWindow::ReplaceWindow(const QStringList& history, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u8("替换…"));
    setObjectName(u8("替换…"));

    auto* searchLabel = new QLabel(u8("查找内容："), this);
    m_searchBox = new QComboBox(this);
    m_searchBox->setObjectName(u8("组合框_查找内容"));
    m_searchBox->setEditable(true);
    m_searchBox->setInsertPolicy(QComboBox::NoInsert);
    m_searchBox->addItems(history);
    m_searchBox->setMinimumWidth(220);
    searchLabel->setBuddy(m_searchBox);

    auto* replaceLabel = new QLabel(u8("替换内容："), this);
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(u8("编辑框1"));
    replaceLabel->setBuddy(m_replacement);

    m_matchCase = new QCheckBox(u8("区分大小写"), this);
    m_matchCase->setObjectName(u8("区分大小写"));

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

    auto* find = new QPushButton(u8("查找下一个(F)"), this);
    find->setObjectName(u8("查找下一个(F)"));
    auto* replace = new QPushButton(u8("替换(D)"), this);
    replace->setObjectName(u8("替换(D)"));
    auto* replaceAll = new QPushButton(u8("全部替换"), this);
    replaceAll->setObjectName(u8("全部替换"));
    auto* close = new QPushButton(u8("关闭"), this);
    close->setObjectName(u8("关闭"));
    clickOnKey(find, Qt::Key_F);
    clickOnKey(replace, Qt::Key_D);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(replace);
    buttons->addWidget(replaceAll);
    buttons->addWidget(close);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(searchLabel, 0, 0);
    grid->addWidget(m_searchBox, 0, 1, 1, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_replacement, 1, 1, 1, 2);
    grid->addWidget(m_matchCase, 2, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(directionBox, 2, 2);
    grid->addLayout(buttons, 0, 3, 3, 1);

    connect(find, &QPushButton::clicked, this, &ReplaceWindow::findRequested);
    connect(replace, &QPushButton::clicked, this, &ReplaceWindow::replaceRequested);
    connect(replaceAll, &QPushButton::clicked, this, &ReplaceWindow::replaceAllRequested);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(sizeHint());
}

QString ReplaceWindow::searchText() const { return m_searchBox->currentText(); }

void ReplaceWindow::setSearchText(const QString& text) { m_searchBox->setEditText(text); }

void ReplaceWindow::addToHistory(const QString& text)
{
    const QString current = m_searchBox->currentText();
    m_searchBox->addItem(text);
    m_searchBox->setEditText(current);
}

QString ReplaceWindow::replacementText() const { return m_replacement->text(); }

findsearch::Direction ReplaceWindow::direction() const
{
    return m_down->isChecked() ? findsearch::Direction::Down : findsearch::Direction::Up;
}

findsearch::Options ReplaceWindow::options() const
{
    findsearch::Options options;
    options.matchCase = m_matchCase->isChecked();
    return options;
}
