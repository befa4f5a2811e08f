#include "app/storeopener.h"

#include "app/appservices.h"
#include "app/mainwindow.h"
#include "remote/helpertools.h"
#include "remote/storewindow.h"

void OpenStoreWindow(MainWindow& window, AppServices& services)
{
    AppServices* run = &services;
    auto* store = new StoreWindow(
        services.platform(), services.remote().current(), services.account().uid,
        [run] { return run->state().materialPath; },
        [run](const QString& address, const QString& fileName) {
            run->helperTools().OpenDownloadWindow(address, fileName);
        },
        &window);
    store->setAttribute(Qt::WA_DeleteOnClose);
    store->show();
}
