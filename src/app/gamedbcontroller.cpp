/*
 * Opens game database windows from the game-database action. Their shared column layouts persist
 * across runs: they are read from the session file at the first opening and written back when the
 * main window closes.
 */
#include "app/gamedbcontroller.h"

#include "app/actionids.h"
#include "app/appservices.h"
#include "app/gamedbwindow.h"
#include "app/mainwindow.h"
#include "app/session.h"

#include <QAction>

GameDbController::GameDbController(MainWindow& window, AppServices& services)
    : QObject(&window), m_window(window), m_services(services)
{
    if (QAction* action = window.action(ActionId::GameDatabase))
        connect(action, &QAction::triggered, this, &GameDbController::open);
    connect(&window, &MainWindow::closing, this, [this] {
        // Skipped while the remembered layouts are empty, so a run that never filled them leaves
        // the session file's layouts as they were.
        if (!GameDbWindow::rememberedHeaders().isEmpty())
            SaveTableHeaders(SessionFilePath(m_services.state().dataDirectory), GameDbWindow::rememberedHeaders());
    });
}

GameDbWindow* GameDbController::open()
{
    // The flag is set before reading, so the file is read at most once per run even if reading
    // yields nothing.
    if (!m_headersLoaded) {
        m_headersLoaded = true;
        QHash<QString, QByteArray>& headers = GameDbWindow::rememberedHeaders();
        const QHash<QString, QByteArray> stored = LoadTableHeaders(SessionFilePath(m_services.state().dataDirectory));
        // Layouts already remembered in this run win; a stored layout is added only for a table
        // not yet present.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            if (!headers.contains(it.key()))
                headers.insert(it.key(), it.value());
        }
    }
    auto* window = new GameDbWindow(m_services.platform(), m_services.state().versionPath, &m_window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

#include "moc_gamedbcontroller.cpp"
