// Opens the material store for the run's signed-in account (non-modal, discarded when closed);
// its downloads go through the run's helper tools. There is one store window: a sign-in while
// it is open replaces it with one on the new account, in the same place, so nothing can be
// bought with an account that is no longer the one signed in.
#pragma once

#include "remote/storewindow.h"

#include <QObject>
#include <QPointer>

class AppServices;
class MainWindow;

class StoreOpener : public QObject {
    Q_OBJECT
public:
    StoreOpener(MainWindow& window, AppServices& services);

    void open();
    StoreWindow* current() const { return m_store; }

private:
    MainWindow& m_window;
    AppServices& m_services;
    QPointer<StoreWindow> m_store;
};
