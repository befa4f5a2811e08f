/*
 * Lays out a list box, a template box with two buttons under it, and an output box. 转换 replaces
 * the output with FillSingle of the list and the template. 数字计算 appends the sum of the list's
 * leading integers to whatever the output already holds, so repeated sums pile up.
 */
#include "textutil/singletextwindow.h"

#include "textutil/boxtext.h"
#include "textutil/numbersum.h"
#include "textutil/templatefill.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

SingleTextWindow::SingleTextWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("单文字处理"));

    m_list = boxtext::makeBox("一行一个", this);
    m_template = boxtext::makeBox("文本格式", this);
    m_output = boxtext::makeBox("转换后", this);
    // Starting the template as a bare "{}" means 转换 on an untouched template puts each list line
    // in unchanged.
    m_template->setPlainText(QStringLiteral("{}"));

    auto* convertButton = new QPushButton(QString::fromUtf8("转换"), this);
    convertButton->setObjectName(QString::fromUtf8("转换"));
    auto* sumButton = new QPushButton(QString::fromUtf8("数字计算"), this);
    sumButton->setObjectName(QString::fromUtf8("数字计算"));

    auto* middle = new QVBoxLayout;
    middle->addWidget(m_template, 1);
    middle->addWidget(convertButton);
    middle->addWidget(sumButton);

    auto* layout = new QHBoxLayout(this);
    // Stretch factors 3, 2 and 4 share the width between the list, the template column and the
    // output.
    layout->addWidget(m_list, 3);
    layout->addLayout(middle, 2);
    layout->addWidget(m_output, 4);

    connect(convertButton, &QPushButton::clicked, this, &SingleTextWindow::convert);
    connect(sumButton, &QPushButton::clicked, this, &SingleTextWindow::sumNumbers);
    resize(758, 509);
}

void SingleTextWindow::convert()
{
    boxtext::write(m_output,
                   textutil::FillSingle(boxtext::read(m_list), boxtext::read(m_template)));
}

void SingleTextWindow::sumNumbers()
{
    boxtext::append(m_output, QByteArray::number(textutil::SumNumbers(boxtext::read(m_list))));
}
