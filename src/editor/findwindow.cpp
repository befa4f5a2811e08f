/*
 * Builds the find window. The shared search box comes first, then the three option ticks, the
 * direction group and the buttons, created in that order so the tab order follows it; the getters
 * only read these widgets back.
 */
#include "editor/findwindow.h"

#include "common/u8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

FindWindow::FindWindow(const QStringList& history, QWidget* parent)
    : QWidget(parent, findToolWindowFlags())
{
    setUpFindToolWindow(this, u8("查找…"));
    m_common.createSearchBox(this, history);

    m_wholeWord = new QCheckBox(u8("全字匹配"), this);
    m_wholeWord->setObjectName(u8("全字匹配"));
    m_matchCase = new QCheckBox(u8("区分大小写"), this);
    m_matchCase->setObjectName(u8("区分大小写"));
    m_wrapAround = new QCheckBox(u8("循环查找"), this);
    m_wrapAround->setObjectName(u8("循环查找"));

    m_common.createDirectionBox(this);

    m_find = new QPushButton(u8("查找(F)"), this);
    m_find->setObjectName(u8("查找(F)"));
    m_close = new QPushButton(u8("关闭"), this);
    m_close->setObjectName(u8("关闭"));
    // Pressing F while "查找(F)" has the focus clicks it; Enter in the search box gives the same
    // click, which is wired up below.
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
    grid->addWidget(m_common.searchLabel(), 0, 0);
    grid->addWidget(m_common.searchBox(), 0, 1, 1, 2);
    grid->addLayout(options, 1, 0, 1, 2);
    grid->addWidget(m_common.directionBox(), 1, 2);
    // The button column spans both grid rows and sits to the right of the search box, the options
    // and the direction group.
    grid->addLayout(buttons, 0, 3, 2, 1);

    connect(m_find, &QPushButton::clicked, this, &FindWindow::findRequested);
    m_common.searchOnEnter(m_find);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // The size is fixed to what the layout asks for, in line with the fixed-size hint in
    // findToolWindowFlags.
    setFixedSize(sizeHint());
}

QString FindWindow::searchText() const { return m_common.searchText(); }

void FindWindow::setSearchText(const QString& text) { m_common.setSearchText(text); }

void FindWindow::addToHistory(const QString& text) { m_common.addToHistory(text); }

findsearch::Direction FindWindow::direction() const { return m_common.direction(); }

findsearch::Options FindWindow::options() const
{
    // The values are listed in the order of Options' fields: wholeWord, matchCase, wrapAround.
    return findsearch::Options{m_wholeWord->isChecked(), m_matchCase->isChecked(),
                               m_wrapAround->isChecked()};
}

#include "moc_findwindow.cpp"
