// Signing in with the website's account: the website's salted digest, the account check
// against pp_user, and the sign-in steps with the remembered keys of config.dat. The window
// (SignInWindow) only shows what these return.
#pragma once

#include "remote/remotesettings.h"
#include "remote/webaccount.h"

#include <QByteArray>
#include <QString>

class ProfileFile;

namespace AccountSignIn {

// Keys of the section "配置文件" of config.dat (GBK).
QByteArray section();          // "配置文件"
QByteArray keyAccount();       // "账号"
QByteArray keyPassword();      // "密码", the digest, never the password
QByteArray keyRemember();      // "记住密码"
QByteArray keyAutoSignIn();    // "自动登录"

// MD5 of (MD5 of the password's GBK bytes as 32 lower-case hex digits, then the salt), as
// 32 lower-case hex digits: what the website keeps in pp_user.password.
QByteArray CredentialDigest(const QByteArray& passwordGbk, const QByteArray& salt);
// The first step of it: the MD5 of the password's GBK bytes, what the sign-in sends.
QByteArray FirstDigest(const QByteArray& passwordGbk);

// Checks the account: with "记住密码" = "1" in `config` the remembered digest is compared,
// otherwise the digest of `password`. The server compares; the password itself, the stored
// digest and the salt never travel. On success fills `account` (uid, name) and, when
// `rememberChecked`, writes the account, the compared digest and "记住密码" = "1".
bool CheckAccount(const RemoteSettings& settings, ProfileFile& config, const QByteArray& name,
                  const QByteArray& password, bool rememberChecked, WebAccount& account);

struct Outcome {
    enum Kind { ConnectFailed, AccountEmpty, PasswordEmpty, Refused, SignedIn } kind;
    QString message; // the message to show, empty for none
};

// The sign-in steps: test the server, check the boxes, check the account; on success write
// "自动登录" = "1" when `autoChecked`; on failure remove the remembered keys.
Outcome SignIn(const RemoteSettings& settings, ProfileFile& config, const QByteArray& name,
               const QByteArray& password, bool autoChecked, bool rememberChecked,
               WebAccount& account);

} // namespace AccountSignIn
