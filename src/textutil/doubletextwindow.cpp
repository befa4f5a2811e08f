/*
 * Builds the non-modal double-text window: two one-per-line lists, a template box, a numbering
 * check box and an output box. convert reads the three input boxes as GBK with CR LF line ends and
 * passes them, with the check box's state, to textutil::FillDouble. It then replaces the output
 * box's text with the result. The window deletes itself when closed.
 */
#include "textutil/doubletextwindow.h"

#include "textutil/boxtext.h"
#include "textutil/templatefill.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The label's text also serves as its object name.
    label->setObjectName(text);
    return label;
}

} // namespace

DoubleTextWindow::DoubleTextWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("双文字处理"));

    m_first = boxtext::makeBox("一行一个", this);
    m_second = boxtext::makeBox("一行一个1", this);
    m_template = boxtext::makeBox("文本格式", this);
    m_output = boxtext::makeBox("转换后", this);
    m_numbered = new QCheckBox(QString::fromUtf8("数字()"), this);
    m_numbered->setObjectName(QString::fromUtf8("数字()"));
    auto* convertButton = new QPushButton(QString::fromUtf8("转换"), this);
    convertButton->setObjectName(QString::fromUtf8("转换"));

    auto* middle = new QVBoxLayout;
    middle->addWidget(m_template, 1);
    middle->addWidget(m_numbered);
    middle->addWidget(convertButton);

    // The labels stand over the list whose items their placeholder takes.
    auto* layout = new QGridLayout(this);
    layout->addWidget(makeLabel(QStringLiteral("{}"), this), 0, 0);
    layout->addWidget(makeLabel(QStringLiteral("[]"), this), 0, 1);
    layout->addWidget(m_first, 1, 0);
    layout->addWidget(m_second, 1, 1);
    // The template column spans both grid rows, and so does the output box in column 3.
    layout->addLayout(middle, 0, 2, 2, 1);
    layout->addWidget(m_output, 0, 3, 2, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(2, 2);
    // The output column gets 3 parts of stretch against 2 for each of the others, i.e. 3/9 of the
    // spare width.
    layout->setColumnStretch(3, 3);
    // Only the row of boxes grows; the label row keeps its height.
    layout->setRowStretch(1, 1);

    connect(convertButton, &QPushButton::clicked, this, &DoubleTextWindow::convert);
    resize(758, 509);
}

void DoubleTextWindow::convert()
{
    // The output box is overwritten on each conversion, not appended to.
    boxtext::write(m_output, textutil::FillDouble(boxtext::read(m_first), boxtext::read(m_second),
                                                  boxtext::read(m_template),
                                                  m_numbered->isChecked()));
}
