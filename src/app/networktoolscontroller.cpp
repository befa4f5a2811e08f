/*
 * Wires the network-tool menu items and a "调用代码" button with its combo box to the run's helper
 * tools. The constructor connects each menu action found in the window's table to a lambda that
 * starts a helper program through AppServices. It then builds the button and combo and places both
 * on the "常用操作" row. The button opens a content-list window whose choices run helper tools with
 * ProductList::Contents.
 */
#include "app/networktoolscontroller.h"

#include "app/actionids.h"
#include "app/appservices.h"
#include "app/mainwindow.h"
#include "common/u8.h"
#include "remote/contentlistwindow.h"
#include "remote/helpertools.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

NetworkToolsController::NetworkToolsController(MainWindow& window, AppServices& services)
    : QObject(&window), m_window(window), m_services(services)
{
    auto on = [this](const char* id, auto slot) {
        // An id the window has no action for is skipped rather than connected.
        if (QAction* action = m_window.action(id))
            connect(action, &QAction::triggered, this, slot);
    };
    on(ActionId::WebServer, [this] { m_services.helperTools().OpenWebServer(m_services.state().versionPath); });
    on(ActionId::FtpServer, [this] { m_services.helperTools().RunHelperTool(u8("简易FTP服务器.exe")); });
    on(ActionId::FtpDownload, [this] { m_services.helperTools().RunHelperTool(u8("简单FTP工具下载.exe")); });

    // "调用代码" and "组合框1" beside it, on the bottom pane's page "常用操作".
    m_codeCombo = new QComboBox;
    m_codeCombo->setObjectName(u8("组合框1"));
    m_codeCombo->addItems({u8("数据库"), u8("登录器配置项")});
    // No item is chosen at first, so the button does nothing until the person picks one.
    m_codeCombo->setCurrentIndex(-1);
    m_codeButton = new QPushButton(u8("调用代码"));
    m_codeButton->setObjectName(u8("调用代码"));
    connect(m_codeButton, &QPushButton::clicked, this, &NetworkToolsController::openContentList);
    // Both widgets go to row 0 of the page, button first, then the combo.
    window.addToRow(u8("常用操作"), 0, m_codeButton);
    window.addToRow(u8("常用操作"), 0, m_codeCombo);
}

void NetworkToolsController::openContentList()
{
    // Only whether some item is chosen matters here; the chosen item is not passed on.
    if (m_codeCombo->currentIndex() < 0)
        return;
    // A plain pointer is captured, so the callback must not outlive the services.
    AppServices* services = &m_services;
    // The window is parented to the main window and shown without blocking; each name picked in it
    // runs that helper tool.
    auto* list = new ContentListWindow(
        [services](const QString& name) {
            services->helperTools().RunHelperTool(name, ProductList::Contents);
        },
        &m_window);
    list->show();
}
