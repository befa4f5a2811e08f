#include "app/networktoolscontroller.h"

#include "app/actionids.h"
#include "app/mainwindow.h"
#include "common/u8.h"
#include "remote/contentlistwindow.h"
#include "remote/helpertools.h"
#include "remote/remotesettings.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

NetworkToolsController::NetworkToolsController(MainWindow& window)
    : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("networkToolsController"));
    auto on = [this](const char* id, auto slot) {
        if (QAction* action = m_window.action(id))
            connect(action, &QAction::triggered, this, slot);
    };
    on(ActionId::WebServer, [this] { helperTools(m_window).OpenWebServer(m_window.state().versionPath); });
    on(ActionId::FtpServer, [this] { helperTools(m_window).RunHelperTool(u8("简易FTP服务器.exe")); });
    on(ActionId::FtpDownload, [this] { helperTools(m_window).RunHelperTool(u8("简单FTP工具下载.exe")); });

    // "调用代码" and "组合框1" beside it, on the bottom pane's page "常用操作".
    m_codeCombo = new QComboBox;
    m_codeCombo->setObjectName(u8("组合框1"));
    m_codeCombo->addItems({u8("数据库"), u8("登录器配置项")});
    m_codeCombo->setCurrentIndex(-1);
    m_codeButton = new QPushButton(u8("调用代码"));
    m_codeButton->setObjectName(u8("调用代码"));
    connect(m_codeButton, &QPushButton::clicked, this, &NetworkToolsController::openContentList);
    window.addToRow(u8("常用操作"), 0, m_codeButton);
    window.addToRow(u8("常用操作"), 0, m_codeCombo);
}

HelperTools& NetworkToolsController::helperTools(MainWindow& window)
{
    auto* tools = window.findChild<HelperTools*>(QStringLiteral("helperTools"), Qt::FindDirectChildrenOnly);
    if (tools)
        return *tools;
    MainWindow* w = &window;
    tools = new HelperTools(
        window.platform(),
        [w](ProductList list) {
            return ReadProductList(RemoteSettings::load(w->state().dataDirectory), list);
        },
        [w] { return w->state().materialPath; }, &window);
    tools->setObjectName(QStringLiteral("helperTools"));
    tools->setWindowParent(&window);
    return *tools;
}

void NetworkToolsController::openContentList()
{
    if (m_codeCombo->currentIndex() < 0)
        return;
    MainWindow* w = &m_window;
    auto* list = new ContentListWindow(
        [w](const QString& name) { helperTools(*w).RunHelperTool(name, ProductList::Contents); }, w);
    list->show();
}
