/*
 * Lays out the replace window and turns its buttons into signals; it does no searching itself. The
 * shared FindWidgets part owns the search box with its history and the direction box, and most
 * getters forward to it. A controller reads the search text, the replacement, the direction and
 * the options only when one of the three signals arrives, so nothing is copied out while the user
 * types. The shared parts must be created before the grid places them.
 */
#include "editor/replacewindow.h"

#include "common/u8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReplaceWindow::ReplaceWindow(const QStringList& history, QWidget* parent)
    : QWidget(parent, findToolWindowFlags())
{
    setUpFindToolWindow(this, u8("替换…"));
    m_common.createSearchBox(this, history);

    auto* replaceLabel = new QLabel(u8("替换内容："), this);
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(u8("编辑框1"));
    replaceLabel->setBuddy(m_replacement);

    m_matchCase = new QCheckBox(u8("区分大小写"), this);
    m_matchCase->setObjectName(u8("区分大小写"));

    m_common.createDirectionBox(this);

    auto* find = new QPushButton(u8("查找下一个(F)"), this);
    find->setObjectName(u8("查找下一个(F)"));
    auto* replace = new QPushButton(u8("替换(D)"), this);
    replace->setObjectName(u8("替换(D)"));
    auto* replaceAll = new QPushButton(u8("全部替换"), this);
    replaceAll->setObjectName(u8("全部替换"));
    auto* close = new QPushButton(u8("关闭"), this);
    close->setObjectName(u8("关闭"));
    // Only find and replace get keys, F and D, matching the letters in their captions; replaceAll
    // and close get none.
    clickOnKey(find, Qt::Key_F);
    clickOnKey(replace, Qt::Key_D);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(replace);
    buttons->addWidget(replaceAll);
    buttons->addWidget(close);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_common.searchLabel(), 0, 0);
    grid->addWidget(m_common.searchBox(), 0, 1, 1, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_replacement, 1, 1, 1, 2);
    // Row 2 holds the check box across columns 0 and 1, aligned to the bottom beside the direction
    // box in column 2. The button column takes column 3 across all three rows.
    grid->addWidget(m_matchCase, 2, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(m_common.directionBox(), 2, 2);
    grid->addLayout(buttons, 0, 3, 3, 1);

    connect(find, &QPushButton::clicked, this, &ReplaceWindow::findRequested);
    m_common.searchOnEnter(find);
    connect(replace, &QPushButton::clicked, this, &ReplaceWindow::replaceRequested);
    connect(replaceAll, &QPushButton::clicked, this, &ReplaceWindow::replaceAllRequested);
    // Closing goes through QWidget::close, so the window's close handling applies and the
    // controller gets no signal of its own for it.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The size is fixed from the size hint only after every widget is placed, so the window cannot
    // be resized; fixing it earlier would lock in a smaller size.
    setFixedSize(sizeHint());
}

QString ReplaceWindow::searchText() const { return m_common.searchText(); }

void ReplaceWindow::setSearchText(const QString& text) { m_common.setSearchText(text); }

void ReplaceWindow::addToHistory(const QString& text) { m_common.addToHistory(text); }

QString ReplaceWindow::replacementText() const { return m_replacement->text(); }

findsearch::Direction ReplaceWindow::direction() const { return m_common.direction(); }

findsearch::Options ReplaceWindow::options() const
{
    findsearch::Options options;
    options.matchCase = m_matchCase->isChecked();
    return options;
}

#include "moc_replacewindow.cpp"
