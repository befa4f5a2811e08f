// AccountController: the website account in the main window. It holds the signed-in account
// (WebAccount) for the run, opens the sign-in window from the menu item "登录" and the button
// "调用素材", opens the registration page from "注册", and shows the signed-in account in the
// status bar "状态条1". Other features find it with of().
#pragma once

#include "remote/remotesettings.h"
#include "remote/webaccount.h"

#include <QObject>
#include <functional>

class MainWindow;
class QLabel;

class AccountController : public QObject {
    Q_OBJECT
public:
    explicit AccountController(MainWindow& window);

    // The controller installed in `window`, or null.
    static AccountController* of(const MainWindow& window);

    const WebAccount& account() const { return m_account; }
    const RemoteSettings& settings() const { return m_settings; }

    // Opens the sign-in window (modal); signs in at once when "自动登录" is set.
    void openSignIn();
    void openRegistration();

    // Runs after every successful sign-in, once the sign-in window has closed (the material
    // store opens here).
    std::function<void()> afterSignIn;

signals:
    void signedIn();

private:
    void showAccount();

    MainWindow& m_window;
    RemoteSettings m_settings;
    WebAccount m_account;
    QLabel* m_status = nullptr;
};
