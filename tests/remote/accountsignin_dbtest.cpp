// Signing in against pp_user: the digest, the remembered keys of config.dat, the messages,
// and account names that try to change the statement.
#include "common/gbk.h"
#include "common/profilefile.h"
#include "remote/accountsignin.h"
#include "testsite.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

class SignInDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestSite::available())
            GTEST_SKIP() << "the demo website is not running (scripts/site start)";
        site = std::make_unique<TestSite>(true);
        config = std::make_unique<ProfileFile>(dir.filePath("config.dat"));
    }

    QByteArray key(const QByteArray& name) { return config->readBytes(AccountSignIn::section(), name, "<none>"); }
    void setKey(const QByteArray& name, const QByteArray& value)
    {
        config->writeBytes(AccountSignIn::section(), name, value);
    }
    AccountSignIn::Outcome signIn(const QByteArray& name, const QByteArray& password, bool autoBox = false,
                                  bool rememberBox = false)
    {
        return AccountSignIn::SignIn(site->settings(), *config, name, password, autoBox, rememberBox, account);
    }

    QTemporaryDir dir;
    std::unique_ptr<TestSite> site;
    std::unique_ptr<ProfileFile> config;
    WebAccount account;
};

} // namespace

TEST_F(SignInDbTest, DemoAccountsSignInWithTheirPasswords)
{
    struct Case { const char* name; const char* password; const char* uid; } cases[] = {
        {"admin", "Admin@2026", "2"}, {"member", "member123", "3"}, {"silver", "silver123", "4"},
        {"gold", "gold123", "5"}, {"diamond", "diamond123", "6"}, {"传奇玩家", "传奇2026", "7"},
        {"GOLD", "gold123", "5"}, // the server's comparison of names ignores case
    };
    for (const Case& c : cases) {
        WebAccount a;
        EXPECT_TRUE(AccountSignIn::CheckAccount(site->settings(), *config, g(c.name), g(c.password), false, a)) << c.name;
        EXPECT_EQ(a.uid, c.uid) << c.name;
        EXPECT_EQ(a.name, g(c.name));
    }
    EXPECT_FALSE(QFile::exists(config->path())); // nothing remembered unless asked
}

TEST_F(SignInDbTest, WrongPasswordOrUnknownAccountIsRefusedAndForgetsTheRememberedKeys)
{
    setKey(AccountSignIn::keyAutoSignIn(), "1");
    for (auto [name, password] : {std::pair{"gold", "gold124"}, std::pair{"nobody", "gold123"},
                                  std::pair{"gold", "GOLD123"}}) {
        setKey(AccountSignIn::keyAccount(), "gold");
        setKey(AccountSignIn::keyPassword(), "0123456789abcdef0123456789abcdef");
        setKey(AccountSignIn::keyRemember(), "1");
        const auto out = signIn(name, password);
        EXPECT_EQ(out.kind, AccountSignIn::Outcome::Refused) << name;
        EXPECT_EQ(out.message, QString::fromUtf8("账号或密码错误"));
        EXPECT_EQ(key(AccountSignIn::keyAccount()), "<none>");
        EXPECT_EQ(key(AccountSignIn::keyPassword()), "<none>");
        EXPECT_EQ(key(AccountSignIn::keyRemember()), "<none>");
        EXPECT_EQ(key(AccountSignIn::keyAutoSignIn()), "1"); // stays
        EXPECT_FALSE(account.signedIn());
    }
}

TEST_F(SignInDbTest, RememberingStoresTheDigestNeverThePassword)
{
    const auto out = signIn("gold", "gold123", true, true);
    ASSERT_EQ(out.kind, AccountSignIn::Outcome::SignedIn);
    EXPECT_TRUE(out.message.isEmpty());
    EXPECT_EQ(account.uid, "5");
    EXPECT_EQ(key(AccountSignIn::keyAccount()), "gold");
    EXPECT_EQ(key(AccountSignIn::keyPassword()), "2f69c8c92b7b802273994aaf705cfaf1");
    EXPECT_EQ(key(AccountSignIn::keyRemember()), "1");
    EXPECT_EQ(key(AccountSignIn::keyAutoSignIn()), "1");
    QFile f(config->path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("gold123"));
}

TEST_F(SignInDbTest, RememberedDigestIsComparedWhateverIsTyped)
{
    setKey(AccountSignIn::keyRemember(), "1");
    setKey(AccountSignIn::keyPassword(), "2f69c8c92b7b802273994aaf705cfaf1");
    EXPECT_EQ(signIn("gold", "not the password").kind, AccountSignIn::Outcome::SignedIn);
    EXPECT_EQ(account.uid, "5");

    // A wrong remembered digest fails even with the right password typed, and is forgotten.
    WebAccount other;
    account = other;
    setKey(AccountSignIn::keyPassword(), "2F69C8C92B7B802273994AAF705CFAF1"); // upper case never matches
    EXPECT_EQ(signIn("gold", "gold123").kind, AccountSignIn::Outcome::Refused);
    EXPECT_EQ(key(AccountSignIn::keyRemember()), "<none>");
    EXPECT_EQ(key(AccountSignIn::keyPassword()), "<none>");
    // Then the typed password counts again.
    EXPECT_EQ(signIn("gold", "gold123").kind, AccountSignIn::Outcome::SignedIn);
}

TEST_F(SignInDbTest, EmptyBoxesAreAskedForAfterTheServerAnswered)
{
    EXPECT_EQ(signIn("", "x").message, QString::fromUtf8("请填写网站账号"));
    EXPECT_EQ(signIn("", "x").kind, AccountSignIn::Outcome::AccountEmpty);
    EXPECT_EQ(signIn("gold", "").message, QString::fromUtf8("请填写网站密码"));
    EXPECT_EQ(signIn("gold", "").kind, AccountSignIn::Outcome::PasswordEmpty);
    // Unchecked "记住密码" at a successful sign-in leaves keys written earlier.
    setKey(AccountSignIn::keyAccount(), "older");
    EXPECT_EQ(signIn("gold", "gold123").kind, AccountSignIn::Outcome::SignedIn);
    EXPECT_EQ(key(AccountSignIn::keyAccount()), "older");
}

TEST_F(SignInDbTest, AccountNamesCannotChangeTheStatement)
{
    // Each ends the quoted name early if it reaches the server as SQL, and then supplies a
    // made-up account whose digest matches the typed password "x" (without quotes of its own,
    // which an escaping would spoil).
    const QByteArray forged = " AND 0 UNION SELECT 99, 0x75, 0x" + AccountSignIn::CredentialDigest("x", "s").toHex()
        + ", 0x73, 4, 0, 0x61, 0 -- ";
    const QList<QByteArray> names = {
        "'" + forged, "\\'" + forged, "\xBF'" + forged, "\xBF\x5C'" + forged, "\xBF\x5C\\'" + forged,
        "\x81\x5C'" + forged, "' OR '1'='1", "admin'#",
    };
    for (const QByteArray& name : names) {
        WebAccount a;
        EXPECT_FALSE(AccountSignIn::CheckAccount(site->settings(), *config, name, "x", false, a)) << name.toHex().constData();
        EXPECT_FALSE(a.signedIn());
    }
    // A name holding a quote and a GBK byte pair ending in 0x5C is matched as plain text.
    const QByteArray odd = "o'\xBF\x5C" "\\x";
    const QByteArray salt = "s1";
    site->run("INSERT INTO `pp_user` (`uid`, `username`, `password`, `salt`) VALUES (40, 0x"
              + odd.toHex() + ", '" + AccountSignIn::CredentialDigest("pw", salt) + "', '" + salt + "')");
    WebAccount a;
    EXPECT_TRUE(AccountSignIn::CheckAccount(site->settings(), *config, odd, "pw", false, a));
    EXPECT_EQ(a.uid, "40");
}
