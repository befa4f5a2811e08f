// AccountController: the website account in the main window. It signs the run's account
// (AppServices::account) in from the menu item "登录", opens the registration page from
// "注册", and shows the signed-in account in the status bar "状态条1".
#pragma once

#include <QObject>

class AppServices;
class MainWindow;
class QLabel;

class AccountController : public QObject {
    Q_OBJECT
public:
    AccountController(MainWindow& window, AppServices& services);

    // Opens the sign-in window (modal); signs in at once when "自动登录" is set.
    void openSignIn();
    void openRegistration();

signals:
    // After every successful sign-in, once the sign-in window has closed (the material store
    // opens here).
    void signedIn();

private:
    void showAccount();

    MainWindow& m_window;
    AppServices& m_services;
    QLabel* m_status = nullptr;
};
