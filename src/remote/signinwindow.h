// SignInWindow: the modal sign-in window "登录后才可以使用远程素材功能". It fills its boxes from
// the remembered keys of config.dat, signs in automatically when asked to, and closes after a
// successful sign-in (signedIn() is emitted first).
#pragma once

#include "remote/remotesettings.h"
#include "remote/webaccount.h"

#include <QDialog>

class Platform;
class QCheckBox;
class QLineEdit;

class SignInWindow : public QDialog {
    Q_OBJECT
public:
    SignInWindow(Platform& platform, const RemoteSettings& settings, const QString& configFile,
                 WebAccount& account, QWidget* parent = nullptr);

    // Signs in at once when "自动登录" is set; shows the window unless that succeeded.
    int run();

    // The "登录" button.
    void signIn();

    // Whether opening the window signs in by itself ("自动登录" = "1").
    bool autoSignInPending() const { return m_autoPending; }

signals:
    void signedIn();

private:
    Platform& m_platform;
    RemoteSettings m_settings;
    QString m_configFile;
    WebAccount& m_account;
    bool m_autoPending = false;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_auto = nullptr;
    QCheckBox* m_remember = nullptr;
};
