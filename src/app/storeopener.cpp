#include "app/storeopener.h"

#include "app/accountcontroller.h"
#include "app/mainwindow.h"
#include "app/networktoolscontroller.h"
#include "remote/helpertools.h"
#include "remote/storewindow.h"

void OpenStoreWindow(MainWindow& window, const AccountController& account)
{
    MainWindow* w = &window;
    auto* store = new StoreWindow(
        window.platform(), account.settings(), account.account().uid,
        [w] { return w->state().materialPath; },
        [w](const QString& address, const QString& fileName) {
            NetworkToolsController::helperTools(*w).OpenDownloadWindow(address, fileName);
        },
        &window);
    store->setAttribute(Qt::WA_DeleteOnClose);
    store->show();
}
