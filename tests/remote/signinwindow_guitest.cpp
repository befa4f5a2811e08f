// The sign-in window: its controls, the remembered and automatic sign-in, the buttons.
#include "common/gbk.h"
#include "common/profilefile.h"
#include "common/u8.h"
#include "remote/accountsignin.h"
#include "remote/signinwindow.h"
#include "support/named.h"
#include "support/scriptedplatform.h"
#include "testsite.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// One demo site serves the whole test case while each test gets its own temporary folder, so
// settings remembered in one test never reach the next.
class SignInWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSite> m_site;
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPlatform m_platform;
    WebAccount m_account;

    // The config file lives in the folder made fresh in init, so it starts absent in each test.
    QString configFile() const { return m_dir->filePath(u8("config.dat")); }
    void setKey(const QByteArray& key, const QByteArray& value)
    {
        // Writes into the section the window reads, to prepare a remembered value before a window
        // opens.
        ProfileFile(configFile()).writeBytes(AccountSignIn::section(), key, value);
    }
    std::unique_ptr<SignInWindow> window()
    {
        // The window reports through m_platform, which records each call for checking, and fills
        // m_account when sign-in succeeds.
        return std::make_unique<SignInWindow>(m_platform, m_site->settings(), configFile(), m_account);
    }

private slots:
    void initTestCase()
    {
        if (!TestSite::available())
            QSKIP("the demo website is not running (scripts/site start)");
        m_site = std::make_unique<TestSite>(true);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Recorded calls and the account are reset so each test checks only its own.
        m_platform.calls.clear();
        m_account = WebAccount();
    }

    void controlsAndTexts()
    {
        auto w = window();
        QCOMPARE(w->windowTitle(), u8("登录后才可以使用远程素材功能"));
        QVERIFY(w->isModal());
        QCOMPARE(named<QGroupBox>(*w, "分组框_登录")->title(), u8("使用网站账号密码登录"));
        QStringList labels;
        for (QLabel* l : w->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(u8("输入网站账号（USER）：")));
        QVERIFY(labels.contains(u8("输入网站密码（PASS）：")));
        QCOMPARE(named<QLabel>(*w, "标签_网址")->text(), m_site->settings().websiteUrl);
        QCOMPARE(named<QCheckBox>(*w, "选择框_自动登录")->text(), u8("下次自动登录"));
        QCOMPARE(named<QCheckBox>(*w, "选择框_记住密码")->text(), u8("记住密码"));
        QCOMPARE(named<QPushButton>(*w, "按钮_登录")->text(), u8("登录"));
        QCOMPARE(named<QPushButton>(*w, "按钮_取消")->text(), u8("取消"));
        QCOMPARE(named<QPushButton>(*w, "按钮_注册")->text(), u8("注册"));
        QCOMPARE(named<QLineEdit>(*w, "编辑_密码")->echoMode(), QLineEdit::Password);
        // With nothing remembered the window does not plan to sign in by itself.
        QVERIFY(!w->autoSignInPending());
    }

    void signInClosesTheWindowAndRemembersWhenAsked()
    {
        auto w = window();
        w->show();
        QSignalSpy spy(w.get(), &SignInWindow::signedIn);
        named<QLineEdit>(*w, "编辑_账号")->setText(u8("传奇玩家"));
        named<QLineEdit>(*w, "编辑_密码")->setText(u8("传奇2026"));
        named<QCheckBox>(*w, "选择框_记住密码")->setChecked(true);
        named<QCheckBox>(*w, "选择框_自动登录")->setChecked(true);
        // A successful click emits signedIn once, hides the window as Accepted and shows no
        // message; this account's uid is 7.
        QTest::mouseClick(named<QPushButton>(*w, "按钮_登录"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(m_platform.messageTexts().isEmpty());
        QCOMPARE(m_account.uid, QByteArray("7"));

        // The next window starts filled in and signs in by itself, without showing.
        auto next = window();
        QCOMPARE(named<QLineEdit>(*next, "编辑_账号")->text(), u8("传奇玩家"));
        // The remembered password is the 32-character digest, not the typed text.
        QCOMPARE(named<QLineEdit>(*next, "编辑_密码")->text().size(), 32); // the digest
        QVERIFY(named<QCheckBox>(*next, "选择框_记住密码")->isChecked());
        QVERIFY(named<QCheckBox>(*next, "选择框_自动登录")->isChecked());
        QVERIFY(next->autoSignInPending());
        m_account = WebAccount();
        // Because auto sign-in is pending, run returns Accepted without the window being shown.
        QCOMPARE(next->run(), int(QDialog::Accepted));
        QCOMPARE(m_account.uid, QByteArray("7"));
    }

    void emptyBoxesGetTheFocusAndTheirMessage()
    {
        auto w = window();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* name = named<QLineEdit>(*w, "编辑_账号");
        auto* password = named<QLineEdit>(*w, "编辑_密码");
        QWidget* focusAtMessage = nullptr;
        // The hook records which widget holds focus when a message appears, proving focus moves
        // before the message, not after.
        m_platform.onMessage = [&](const ScriptedPlatform::Call&) { focusAtMessage = QApplication::focusWidget(); };
        password->setFocus();
        // With both boxes empty only the account message appears, and focus leaves the password
        // box for the account box.
        w->signIn();
        QCOMPARE(m_platform.messageTexts(), QStringList{u8("请填写网站账号")});
        QCOMPARE(focusAtMessage, name);
        name->setText(u8("gold"));
        w->signIn();
        QCOMPARE(m_platform.messageTexts().last(), u8("请填写网站密码"));
        QCOMPARE(focusAtMessage, password);
        QVERIFY(w->isVisible());
        m_platform.onMessage = nullptr;
    }

    void wrongPasswordSaysSoAndStaysOpen()
    {
        // An account is remembered before a failed sign-in, which must clear it to an empty value.
        setKey(AccountSignIn::keyAccount(), "gold");
        auto w = window();
        w->show();
        named<QLineEdit>(*w, "编辑_账号")->setText(u8("gold"));
        named<QLineEdit>(*w, "编辑_密码")->setText(u8("wrong"));
        w->signIn();
        QCOMPARE(m_platform.messageTexts(), QStringList{u8("账号或密码错误")});
        // The first recorded message carries this caption.
        QCOMPARE(m_platform.messages().first().caption, u8("信息："));
        QVERIFY(w->isVisible());
        QVERIFY(!m_account.signedIn());
        QCOMPARE(ProfileFile(configFile()).readBytes(AccountSignIn::section(), AccountSignIn::keyAccount()), QByteArray());
    }

    void registerOpensThePageAndCancelCloses()
    {
        auto w = window();
        w->show();
        QTest::mouseClick(named<QPushButton>(*w, "按钮_注册"), Qt::LeftButton);
        QCOMPARE(m_platform.calls.size(), 1);
        QCOMPARE(m_platform.calls.first().kind, u8("openPath"));
        // The register page is the website address plus a fixed path, opened through the platform
        // and not inside the window.
        QCOMPARE(m_platform.calls.first().text,
                 m_site->settings().websiteUrl + u8("/member/index.php?u=public-register"));
        QTest::mouseClick(named<QPushButton>(*w, "按钮_取消"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    void unreachableServerSaysSo()
    {
        // Dead settings replace the site's, so sign-in fails on connecting and the window stays
        // open.
        auto w = std::make_unique<SignInWindow>(m_platform, TestSite::deadSettings(), configFile(), m_account);
        w->show();
        w->signIn();
        QCOMPARE(m_platform.messageTexts(), QStringList{u8("服务器连接失败")});
        QVERIFY(w->isVisible());
    }

    // The site is released once, after every test has run.
    void cleanupTestCase() { m_site.reset(); }
};

QTEST_MAIN(SignInWindowTest)
#include "signinwindow_guitest.moc"
