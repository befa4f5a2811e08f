// Signing in opens the material store for the signed-in account, beside the main window; a
// second sign-in leaves one store, on the new account.
#include "app/accountcontroller.h"
#include "app/actionids.h"
#include "app/mainwindow.h"
#include "common/profilefile.h"
#include "common/u8.h"
#include "remote/accountsignin.h"
#include "remote/storewindow.h"
#include "remote/testsite.h"
#include "support/named.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

class StoreOpenerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSite> m_site;
    QTemporaryDir m_dir;
    ScriptedPlatform m_platform;

private slots:
    // Every test here needs the demo site, so the whole case is skipped when it is not running.
    void initTestCase()
    {
        if (!TestSite::available())
            QSKIP("the demo website is not running (scripts/site start)");
        m_site = std::make_unique<TestSite>(true);
    }

    void signInOpensTheStore()
    {
        const QString data = m_dir.filePath(u8("Korvane传奇编辑器"));
        QVERIFY(QDir().mkpath(data));
        // The workbench file in the data folder points the window at the site's settings.
        TestSite::writeWorkbenchFile(data, m_site->settings());
        MainWindow window(m_platform, m_dir.path());
        window.show();
        QVERIFY(!window.findChild<StoreWindow*>());

        // Account, password, remember and auto sign-in are written to the window's config file
        // before Login is triggered, so the sign-in takes its credentials from there.
        ProfileFile config(window.state().configFile);
        using namespace AccountSignIn;
        config.writeBytes(section(), keyAccount(), "silver");
        // The password is read from the site's pp_user table exactly as stored, as Latin-1 bytes.
        config.writeBytes(section(), keyPassword(),
                          m_site->value("SELECT `password` FROM `pp_user` WHERE `username` = 'silver'").toLatin1());
        config.writeBytes(section(), keyRemember(), "1");
        config.writeBytes(section(), keyAutoSignIn(), "1");
        window.action(ActionId::Login)->trigger();

        auto* store = window.findChild<StoreWindow*>();
        QVERIFY(store);
        QVERIFY(store->isVisible());
        QVERIFY(store->isWindow());
        QVERIFY(!store->isModal());
        // The silver account shows its member level and a balance of 20.00.
        QCOMPARE(named<QLabel>(*store, "标签_会员等级")->text(), u8("您当前是白银会员，余额：20.00"));
        QCOMPARE(named<QTreeWidget>(*store, "树_素材")->topLevelItemCount(), 4);
        QVERIFY(m_platform.messageTexts().isEmpty());

        // Signing in again, as another member: one store window, on the new account.
        config.writeBytes(section(), keyAccount(), "gold");
        config.writeBytes(section(), keyPassword(),
                          m_site->value("SELECT `password` FROM `pp_user` WHERE `username` = 'gold'").toLatin1());
        window.action(ActionId::Login)->trigger();
        // QTRY lets events run until exactly one StoreWindow child remains after the second
        // sign-in.
        QTRY_COMPARE(window.findChildren<StoreWindow*>().size(), 1);
        store = window.findChild<StoreWindow*>();
        QVERIFY(store->isVisible());
        QCOMPARE(named<QLabel>(*store, "标签_会员等级")->text(), u8("您当前是金卡会员，余额：50.00"));

        store->close(); // discarded when closed
        // Closing discards the store, and QTRY waits until the window has no StoreWindow child
        // left.
        QTRY_VERIFY(!window.findChild<StoreWindow*>());
    }
};

QTEST_MAIN(StoreOpenerTest)
#include "storeopener_guitest.moc"
