#include "app/storeopener.h"

#include "app/appservices.h"
#include "app/mainwindow.h"
#include "remote/helpertools.h"
#include "remote/storewindow.h"

StoreOpener::StoreOpener(MainWindow& window, AppServices& services)
    : QObject(&window), m_window(window), m_services(services)
{
}

void StoreOpener::open()
{
    AppServices* run = &m_services;
    auto* store = new StoreWindow(
        m_services.platform(), m_services.remote().current(), m_services.account().uid,
        [run] { return run->state().materialPath; },
        [run](const QString& address, const QString& fileName) {
            run->helperTools().OpenDownloadWindow(address, fileName);
        },
        &m_window);
    store->setAttribute(Qt::WA_DeleteOnClose);
    if (m_store) {
        // The old window still shows the account signed in before: it goes, and the new one
        // takes its place.
        store->setGeometry(m_store->geometry());
        m_store->close();
    }
    m_store = store;
    store->show();
}
