/*
 * Builds the four-box partition window. Its one button reads boxes 1 and 2, runs PartitionLines,
 * and writes the moved lines to box 3 and the remainder to box 4. Each click replaces both output
 * boxes and leaves the input boxes as they are.
 */
#include "textutil/partitionwindow.h"

#include "textutil/boxtext.h"
#include "textutil/linepartition.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

PartitionWindow::PartitionWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // The window deletes itself when closed, so whoever opened it must not use a pointer to it
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("快捷特效调取"));

    m_keys = boxtext::makeBox("编辑框1", this);
    m_lines = boxtext::makeBox("编辑框2", this);
    m_moved = boxtext::makeBox("编辑框3", this);
    m_rest = boxtext::makeBox("编辑框4", this);
    const QString buttonText = QString::fromUtf8("框1内容，在框2中整行放到框3，剩余放框4");
    auto* button = new QPushButton(buttonText, this);
    // The button's object name is its caption, the same text used by the other windows' controls.
    button->setObjectName(buttonText);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_keys);
    boxes->addWidget(m_lines);
    boxes->addWidget(m_moved);
    boxes->addWidget(m_rest);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(button);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(bottom);

    connect(button, &QPushButton::clicked, this, &PartitionWindow::partition);
    resize(923, 583);
}

void PartitionWindow::partition()
{
    const textutil::LinePartition result =
        textutil::PartitionLines(boxtext::read(m_keys), boxtext::read(m_lines));
    boxtext::write(m_moved, result.moved);
    boxtext::write(m_rest, result.rest);
}
