/*
 * Hashes website passwords, checks an account against the remote database, and keeps the
 * remembered keys of the profile file in step with the result. SignIn runs its checks in a fixed
 * order and then calls CheckAccount, which opens its own connection and queries with either the
 * stored digest or the first digest of the typed password. CheckAccount writes the remembered keys
 * on success, and SignIn erases them on any failure.
 */
#include "remote/accountsignin.h"

#include "common/gbk.h"
#include "common/profilefile.h"
#include "remote/remotedb.h"
#include "remote/sqlstatements.h"

#include <QCryptographicHash>

namespace AccountSignIn {

QByteArray section() { return gbk::lit("配置文件"); }
QByteArray keyAccount() { return gbk::lit("账号"); }
QByteArray keyPassword() { return gbk::lit("密码"); }
QByteArray keyRemember() { return gbk::lit("记住密码"); }
QByteArray keyAutoSignIn() { return gbk::lit("自动登录"); }

QByteArray FirstDigest(const QByteArray& passwordGbk)
{
    return QCryptographicHash::hash(passwordGbk, QCryptographicHash::Md5).toHex();
}

QByteArray CredentialDigest(const QByteArray& passwordGbk, const QByteArray& salt)
{
    // The salt is appended to the 32 hex digits of the first digest, not to the raw hash bytes,
    // and that text is hashed again.
    return QCryptographicHash::hash(FirstDigest(passwordGbk) + salt, QCryptographicHash::Md5).toHex();
}

bool CheckAccount(const RemoteSettings& settings, ProfileFile& config, const QByteArray& name,
                  const QByteArray& password, bool rememberChecked, WebAccount& account)
{
    RemoteDb db(settings);
    if (!db.open())
        return false;
    // Only the exact value "1" counts as remembered; any other value takes the typed-password
    // path.
    const bool remembered = config.readBytes(section(), keyRemember()) == "1";
    QByteArray compared;
    RemoteResult result;
    if (remembered) {
        compared = config.readBytes(section(), keyPassword());
        // On a remembered sign-in the typed password is not used at all; the stored digest is sent
        // as it is.
        result = db.query(SqlStatements::accountByDigest(db, name, compared));
    } else {
        result = db.query(SqlStatements::accountByPassword(db, name, FirstDigest(password),
                                                           rememberChecked));
    }
    if (result.rowCount() == 0)
        return false;
    QByteArray uid;
    result.readText("uid", uid);
    // When remembering is newly asked for, the query's digest column becomes the value stored
    // under the password key.
    if (!remembered && rememberChecked)
        result.readText("digest", compared);
    result.free();
    account.uid = uid;
    account.name = name;
    // On the remembered path `compared` is the digest just read from config, so writing it again
    // leaves it unchanged.
    if (rememberChecked) {
        config.writeBytes(section(), keyAccount(), name);
        config.writeBytes(section(), keyPassword(), compared);
        config.writeBytes(section(), keyRemember(), QByteArray("1"));
    }
    return true;
}

Outcome SignIn(const RemoteSettings& settings, ProfileFile& config, const QByteArray& name,
               const QByteArray& password, bool autoChecked, bool rememberChecked,
               WebAccount& account)
{
    {
        // This connection only tests reachability and goes out of scope before CheckAccount opens
        // its own. Because the test comes first, an unreachable server is reported even when both
        // boxes are empty.
        RemoteDb probe(settings);
        if (!probe.open())
            return {Outcome::ConnectFailed, QString::fromUtf8("服务器连接失败")};
    }
    if (name.isEmpty())
        return {Outcome::AccountEmpty, QString::fromUtf8("请填写网站账号")};
    if (password.isEmpty())
        return {Outcome::PasswordEmpty, QString::fromUtf8("请填写网站密码")};
    if (CheckAccount(settings, config, name, password, rememberChecked, account)) {
        if (autoChecked)
            config.writeBytes(section(), keyAutoSignIn(), QByteArray("1"));
        return {Outcome::SignedIn, QString()};
    }
    // Any refusal clears all three remembered keys, including a connection lost between the probe
    // and the check, so the next attempt compares the typed password.
    config.writeBytes(section(), keyAccount(), std::nullopt);
    config.writeBytes(section(), keyPassword(), std::nullopt);
    config.writeBytes(section(), keyRemember(), std::nullopt);
    return {Outcome::Refused, QString::fromUtf8("账号或密码错误")};
}

} // namespace AccountSignIn
