/*
 * Connects the main window's login and register actions. Login runs a modal sign-in dialog, and
 * register opens the registration web page. After a successful sign-in it shows the account name
 * in a status-bar label, which is created on first use, then emits signedIn.
 */
#include "app/accountcontroller.h"

#include "app/actionids.h"
#include "app/appservices.h"
#include "app/mainwindow.h"
#include "common/gbk.h"
#include "remote/signinwindow.h"
#include "remote/webpage.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

AccountController::AccountController(MainWindow& window, AppServices& services)
    : QObject(&window), m_window(window), m_services(services)
{
    // The actions are looked up by object name. When one is not found, nothing is connected for
    // it.
    if (QAction* login = window.action(ActionId::Login))
        connect(login, &QAction::triggered, this, &AccountController::openSignIn);
    if (QAction* reg = window.action(ActionId::Register))
        connect(reg, &QAction::triggered, this, &AccountController::openRegistration);
}

void AccountController::openSignIn()
{
    SignInWindow dialog(m_services.platform(), m_services.remote().current(),
                        m_services.state().configFile, m_services.account(), &m_window);
    bool done = false;
    // `done` becomes true only if the dialog emits signedIn while run() is going. Closing the
    // dialog without signing in changes nothing and emits nothing.
    connect(&dialog, &SignInWindow::signedIn, this, [&done] { done = true; });
    dialog.run();
    if (!done)
        return;
    showAccount();
    emit signedIn();
}

void AccountController::openRegistration()
{
    OpenWebPage(m_services.platform(), m_services.remote().current().websiteUrl,
                WebPage::registration());
}

void AccountController::showAccount()
{
    // The status bar has its one fixed pane until somebody signs in.
    if (!m_status) {
        QStatusBar* status = m_window.statusBar();
        // Created only once and parented to the status bar. Later sign-ins reuse it and only
        // change its text.
        m_status = new QLabel(status);
        m_status->setObjectName(QStringLiteral("statusAccount"));
        status->addPermanentWidget(m_status);
    }
    // The account name is held as GBK bytes and is decoded for display.
    m_status->setText(QString::fromUtf8("账号：") + gbk::decode(m_services.account().name));
    m_status->show();
}
