/*
 * Builds the split window: a separator field and button above three boxes, with the source beside
 * the left and right columns. split reads the separator first and then the source. If either is
 * empty it stops with a platform message box. Otherwise it overwrites both column boxes with the
 * result of SplitIntoColumns.
 */
#include "textutil/splitwindow.h"

#include "common/platform.h"
#include "textutil/boxtext.h"
#include "textutil/splitcolumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Texts of the two refusals shown by split when an input is empty.
QString emptySeparatorText() { return QString::fromUtf8("分割字符不能空"); }
QString emptySourceText() { return QString::fromUtf8("待分割字符不能控"); }

} // namespace

SplitWindow::SplitWindow(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("分割脚本功能"));

    auto* label = new QLabel(QString::fromUtf8("分割字符"), this);
    label->setObjectName(QString::fromUtf8("分割字符"));
    m_separator = new QLineEdit(this);
    // The separator field is a line edit named 编辑框4, next to the boxes named 1 to 3.
    m_separator->setObjectName(QString::fromUtf8("编辑框4"));
    m_separator->setFixedWidth(120);
    auto* splitButton = new QPushButton(QString::fromUtf8("分割"), this);
    splitButton->setObjectName(QString::fromUtf8("分割"));
    m_source = boxtext::makeBox("编辑框1", this);
    m_left = boxtext::makeBox("编辑框2", this);
    m_right = boxtext::makeBox("编辑框3", this);

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_separator);
    top->addWidget(splitButton);
    top->addStretch(1);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_source, 2);
    boxes->addWidget(m_left, 1);
    boxes->addWidget(m_right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxes, 1);

    connect(splitButton, &QPushButton::clicked, this, &SplitWindow::split);
    resize(728, 537);
}

void SplitWindow::split()
{
    const QByteArray separator = boxtext::read(m_separator);
    // The separator is checked before the source is read, so its message is the one shown when
    // both are empty.
    if (separator.isEmpty()) {
        m_platform.message(emptySeparatorText(), Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, this);
        return;
    }
    const QByteArray source = boxtext::read(m_source);
    if (source.isEmpty()) {
        m_platform.message(emptySourceText(), Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, this);
        return;
    }
    // Lines without the separator add nothing, so the columns can be shorter than the source.
    const textutil::SplitColumns columns = textutil::SplitIntoColumns(source, separator);
    boxtext::write(m_left, columns.left);
    boxtext::write(m_right, columns.right);
}
