/*
 * A top-level window that deletes itself on close and shows a one-entry list. A double click
 * passes the entry's text to the callback given at construction.
 */
#include "remote/contentlistwindow.h"

#include <QListWidget>
#include <QResizeEvent>

ContentListWindow::ContentListWindow(std::function<void(const QString&)> request, QWidget* parent)
    : QWidget(parent, Qt::Window), m_request(std::move(request))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("内容列表")); // an empty caption shows the program's file name
    resize(320, 240);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::fromUtf8("内容列表"));
    // No layout manages the list, so it is sized to the whole client area here and again in
    // resizeEvent.
    m_list->setGeometry(rect());
    m_list->addItem(QString::fromUtf8("GOM_开区配置项_170复古.TXT"));
    // Without a callback, a double click does nothing.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item && m_request)
            m_request(item->text());
    });
}

void ContentListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_list->setGeometry(rect());
}
