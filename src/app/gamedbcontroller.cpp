#include "app/gamedbcontroller.h"

#include "app/actionids.h"
#include "app/appservices.h"
#include "app/gamedbwindow.h"
#include "app/mainwindow.h"

#include <QAction>

GameDbController::GameDbController(MainWindow& window, AppServices& services)
    : QObject(&window), m_window(window), m_services(services)
{
    if (QAction* action = window.action(ActionId::GameDatabase))
        connect(action, &QAction::triggered, this, &GameDbController::open);
}

GameDbWindow* GameDbController::open()
{
    auto* window = new GameDbWindow(m_services.platform(), m_services.state().versionPath, &m_window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

#include "moc_gamedbcontroller.cpp"
