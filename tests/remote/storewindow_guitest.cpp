// The store window against the demo website (database and HTTP): its controls, a product
// with its picture, the picture's two sizes, buying and downloading through "下载此素材".
#include "common/u8.h"
#include "remote/storewindow.h"
#include "support/named.h"
#include "support/scriptedplatform.h"
#include "testsite.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

// Runs a StoreWindow against a scratch copy of the demo database. m_platform records message boxes
// and opened paths and answers questions from a scripted list. The window's download callback only
// appends the address and file name to m_downloads. QtTest runs the slots in declaration order,
// and they share one database, so later tests see the balances and purchases earlier ones changed.
class StoreWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSite> m_site;
    // m_material's path is what the window receives as the material folder.
    QTemporaryDir m_material;
    ScriptedPlatform m_platform;
    QList<QPair<QString, QString>> m_downloads;

    // The lambdas capture this, so a window must not outlive the test object.
    std::unique_ptr<StoreWindow> window(const char* uid)
    {
        return std::make_unique<StoreWindow>(
            m_platform, m_site->settings(), QByteArray(uid), [this] { return m_material.path(); },
            [this](const QString& address, const QString& fileName) { m_downloads.append({address, fileName}); });
    }

    // Finds the item with exactly this text at any depth. A missing item aborts the whole run
    // through qFatal rather than failing one check.
    static QTreeWidgetItem* item(StoreWindow& w, const char* text)
    {
        const auto found = named<QTreeWidget>(w, "树_素材")->findItems(u8(text), Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            qFatal("no tree item %s", text);
        return found.first();
    }

    // Selects the item and double-clicks it, as the user does.
    static void choose(StoreWindow& w, const char* text)
    {
        QTreeWidget* tree = named<QTreeWidget>(w, "树_素材");
        QTreeWidgetItem* it = item(w, text);
        tree->setCurrentItem(it);
        // Emitting the double-click signal after setting the current item takes the same path as
        // the user does. That path makes the item the shown product whose price and address a
        // download uses.
        emit tree->itemDoubleClicked(it, 0);
    }

    // The uid is pasted into the SQL, so only the numeric test ids are passed.
    QString money(const char* uid) { return m_site->value(QByteArray("SELECT `money` FROM `pp_user` WHERE `uid` = ") + uid); }
    // Counts every purchase row, so tests compare before and after to prove nothing was bought.
    int purchases() { return m_site->value("SELECT COUNT(*) FROM `pp_cms_book`").toInt(); }

private slots:
    // Skips every test when site.env names no port. The single TestSite is created with demo rows.
    // The UPDATE replaces the @HTTP@ placeholder in download addresses with the running site's
    // URL, which later comparisons against websiteUrl rely on.
    void initTestCase()
    {
        if (!TestSite::available())
            QSKIP("the demo website is not running (scripts/site start)");
        m_site = std::make_unique<TestSite>(true);
        m_site->run("UPDATE `pp_cms_products` SET `down_pan` = REPLACE(`down_pan`, '@HTTP@', '"
                    + m_site->settings().websiteUrl.toUtf8() + "')");
    }

    // Runs before each test function, and is also called inside tests to clear what an earlier
    // step recorded or scripted.
    void init()
    {
        m_platform.calls.clear();
        m_platform.answers.clear();
        m_downloads.clear();
    }

    // User "4" is a silver member with 20.00, which holds only because this test runs before
    // silverBuysAtNinetyPercentThenDownloads spends 0.89. Categories carry 0 in UserRole and
    // products carry their id, so choosing a category leaves shownProductId at 0 and the download
    // asks for a selection.
    void controlsTreeAndLevel()
    {
        auto w = window("4");
        QCOMPARE(w->windowTitle(), u8("注意:双击左侧的选项可开关相关素材列表，单机演示图片可放大缩小图片"));
        QVERIFY(w->isWindow());
        QCOMPARE(w->windowModality(), Qt::NonModal);
        QCOMPARE(named<QLabel>(*w, "标签_会员等级")->text(), u8("您当前是白银会员，余额：20.00"));
        QCOMPARE(named<QCheckBox>(*w, "选择框_不显示预览图")->text(), u8("不想显示预览图请打钩"));
        QCOMPARE(named<QPushButton>(*w, "按钮_下载此素材")->text(), u8("下载此素材"));
        QCOMPARE(named<QPushButton>(*w, "按钮_打开素材文件夹")->text(), u8("打开素材文件夹"));
        QCOMPARE(named<QLabel>(*w, "图片框_预览")->geometry(), QRect(256, 16, 432, 320));
        named<QLineEdit>(*w, "网盘地址");
        named<QPlainTextEdit>(*w, "备注信息");

        QTreeWidget* tree = named<QTreeWidget>(*w, "树_素材");
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            top << tree->topLevelItem(i)->text(0);
            QCOMPARE(tree->topLevelItem(i)->data(0, Qt::UserRole).toInt(), 0);
        }
        QCOMPARE(top, QStringList({u8("地图素材"), u8("怪物素材"), u8("装备素材"), u8("NPC与脚本")}));
        QTreeWidgetItem* monsters = tree->topLevelItem(1);
        QCOMPARE(monsters->childCount(), 2);
        QCOMPARE(monsters->child(1)->text(0), u8("赤月恶魔怪物包"));
        QCOMPARE(monsters->child(1)->data(0, Qt::UserRole).toInt(), 33);

        // A category is not a product; nothing selected is asked for.
        choose(*w, "怪物素材");
        QCOMPARE(w->shownProductId(), 0);
        w->downloadSelected();
        QCOMPARE(m_platform.messageTexts(), QStringList({u8("请选择要下载的素材")}));
        QCOMPARE(m_platform.messages().first().caption, u8("信息："));

        w->openMaterialFolder();
        QCOMPARE(m_platform.calls.last().kind, u8("openPath"));
    }

    // The picture arrives over HTTP, hence the 15-second wait, and is scaled to the label's
    // 432×320. Each click toggles the label between 648×576 at (255, 0) and its normal geometry.
    void productWithPictureAndTheTwoSizes()
    {
        auto w = window("4");
        w->show();
        QSignalSpy pictures(w.get(), &StoreWindow::pictureShown);
        choose(*w, "裁决之杖 全套外观 (高清)");
        QCOMPARE(named<QLabel>(*w, "标签_标题")->text(), u8("裁决之杖 全套外观 (高清)"));
        QCOMPARE(named<QLabel>(*w, "标签_价格")->text(), u8("价 格 : 3.00 一次购买终身免费"));
        QCOMPARE(named<QPlainTextEdit>(*w, "备注信息")->toPlainText(),
                 u8("裁决之杖内观、外观\n含攻击特效\n适用 1.76 与 1.80 版本"));
        QLineEdit* address = named<QLineEdit>(*w, "网盘地址");
        QVERIFY(address->isHidden());
        QCOMPARE(address->text(), m_site->settings().websiteUrl + u8("/store/caijue.zip"));

        QVERIFY(pictures.wait(15000));
        QLabel* picture = named<QLabel>(*w, "图片框_预览");
        QCOMPARE(picture->pixmap().size(), QSize(432, 320));
        if (qEnvironmentVariableIsSet("KORVANE_STORE_SHOT"))
            w->grab().save(qEnvironmentVariable("KORVANE_STORE_SHOT"));

        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(picture->geometry(), QRect(255, 0, 648, 576));
        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(picture->geometry(), QRect(256, 16, 432, 320));

        // With the box ticked the next product shows no picture.
        named<QCheckBox>(*w, "选择框_不显示预览图")->setChecked(true);
        choose(*w, "赤月恶魔怪物包");
        QVERIFY(picture->pixmap().isNull());
        QVERIFY(!pictures.wait(1500));
        QVERIFY(picture->pixmap().isNull());
        QCOMPARE(named<QLabel>(*w, "标签_标题")->text(), u8("赤月恶魔怪物包"));
    }

    // Product 35 is pointed at a missing picture. It emits no pictureShown and leaves the pixmap
    // empty, but its price still shows.
    void missingPictureAndQuickChanges()
    {
        m_site->run("UPDATE `pp_cms_products` SET `pic` = '/uploads/pro/missing.jpg' WHERE `id` = 35");
        auto w = window("4");
        QSignalSpy pictures(w.get(), &StoreWindow::pictureShown);
        QLabel* picture = named<QLabel>(*w, "图片框_预览");

        choose(*w, "圣战套装素材");
        QVERIFY(!pictures.wait(1500));
        QVERIFY(picture->pixmap().isNull());
        QCOMPARE(named<QLabel>(*w, "标签_价格")->text(), u8("价 格 : 6.00 一次购买终身免费"));

        // Two products in a row: only the second one's picture is shown.
        choose(*w, "盟重土城高清地图");
        choose(*w, "沙巴克攻城地图");
        QVERIFY(pictures.wait(15000));
        QVERIFY(!pictures.wait(500));
        QCOMPARE(pictures.size(), 1);
        const QImage expected(QStringLiteral(KORVANE_SOURCE_DIR "/site/files/uploads/pro/31.jpg-pro_thumb"));
        QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
        // Restores the row because later tests share the database.
        m_site->run("UPDATE `pp_cms_products` SET `pic` = '/uploads/pro/35.jpg' WHERE `id` = 35");
    }

    // Answering Yes charges 89 cents, leaving 19.11, and adds one purchase row for user 4 and
    // product 33. It hands one download to the callback and updates both labels. The second
    // product at 6.00 would cost 540 cents (19.11 − 5.40 = 13.71), but answering No leaves the
    // balance and downloads untouched.
    void silverBuysAtNinetyPercentThenDownloads()
    {
        auto w = window("4");
        choose(*w, "赤月恶魔怪物包");
        m_platform.setAnswers({Platform::Answer::Yes});
        named<QPushButton>(*w, "按钮_下载此素材")->click();

        QCOMPARE(m_platform.messages().size(), 1);
        const ScriptedPlatform::Call ask = m_platform.messages().first();
        QCOMPARE(ask.text, u8("是否花费:0.89元购买 赤月恶魔怪物包 购买后剩余 19.11元"));
        QCOMPARE(ask.caption, u8("确认购买"));
        QCOMPARE(ask.buttons, Platform::Buttons::YesNo);
        QCOMPARE(money("4"), u8("19.11"));
        QCOMPARE(m_site->value("SELECT COUNT(*) FROM `pp_cms_book` WHERE `uid` = 4 AND `pid` = 33").toInt(), 1);
        QCOMPARE(m_downloads.size(), 1);
        QCOMPARE(m_downloads.first().first, m_site->settings().websiteUrl + u8("/store/chiyue.zip"));
        QCOMPARE(m_downloads.first().second, u8("赤月恶魔怪物包.zip"));
        QCOMPARE(named<QLabel>(*w, "标签_价格")->text(), u8("你已购买，免费下载"));
        QCOMPARE(named<QLabel>(*w, "标签_会员等级")->text(), u8("您当前是白银会员，余额：19.11"));

        // Answering No buys nothing.
        init();
        choose(*w, "圣战套装素材");
        m_platform.setAnswers({Platform::Answer::No});
        w->downloadSelected();
        QCOMPARE(m_platform.messageTexts(), QStringList({u8("是否花费:5.40元购买 圣战套装素材 购买后剩余 13.71元")}));
        QCOMPARE(money("4"), u8("19.11"));
        QVERIFY(m_downloads.isEmpty());
    }

    // User "6" holds 10.00, below this map's full price, so the recharge question appears.
    // Answering Yes opens the site's order page while the balance and purchase rows stay as they
    // were.
    void diamondIsAskedToRechargeBelowTheFullPrice()
    {
        auto w = window("6");
        choose(*w, "盟重土城高清地图");
        const int before = purchases();
        m_platform.setAnswers({Platform::Answer::Yes});
        w->downloadSelected();
        QCOMPARE(m_platform.messages().size(), 1);
        QCOMPARE(m_platform.messages().first().text, u8("你的账户余额不足以下载此素材，是否去充值"));
        QCOMPARE(m_platform.messages().first().caption, u8("账户余额不足"));
        QCOMPARE(m_platform.calls.last().kind, u8("openPath"));
        QCOMPARE(m_platform.calls.last().text, m_site->settings().websiteUrl + u8("/member/index.php?u=record-order"));
        QCOMPARE(money("6"), u8("10.00"));
        QCOMPARE(purchases(), before);
        QVERIFY(m_downloads.isEmpty());
    }

    // User "5" already owns this product, so the download runs with no question and no charge.
    void boughtProductDownloadsWithoutQuestionOrCharge()
    {
        auto w = window("5");
        choose(*w, "祖玛寺庙全套怪物");
        QCOMPARE(named<QLabel>(*w, "标签_价格")->text(), u8("你已购买，免费下载"));
        w->downloadSelected();
        QVERIFY(m_platform.messages().isEmpty());
        QCOMPARE(m_downloads.size(), 1);
        QCOMPARE(m_downloads.first().second, u8("祖玛寺庙全套怪物.zip"));
        QCOMPARE(money("5"), u8("50.00"));

        // Selected but not double-clicked: the shown product's price is not this one's.
        init();
        named<QTreeWidget>(*w, "树_素材")->setCurrentItem(item(*w, "沙巴克攻城地图"));
        w->downloadSelected();
        QCOMPARE(m_platform.messageTexts(), QStringList({u8("请双击选中要下载的素材")}));
        QVERIFY(m_downloads.isEmpty());
        QCOMPARE(money("5"), u8("50.00"));
    }

    // A free product asks a Yes/No question. Yes downloads without adding a purchase row or
    // touching the balance of 5.00.
    void freeProductIsOfferedWithoutCharge()
    {
        auto w = window("3");
        choose(*w, "免费测试素材");
        const int before = purchases();
        m_platform.setAnswers({Platform::Answer::Yes});
        w->downloadSelected();
        QCOMPARE(m_platform.messages().size(), 1);
        QVERIFY(m_platform.messages().first().text.contains(u8("免费")));
        QCOMPARE(m_platform.messages().first().buttons, Platform::Buttons::YesNo);
        QCOMPARE(m_downloads.size(), 1);
        QCOMPARE(m_downloads.first().second, u8("免费测试素材.zip"));
        QCOMPARE(purchases(), before);
        QCOMPARE(money("3"), u8("5.00"));

        init(); // No downloads nothing
        m_platform.setAnswers({Platform::Answer::No});
        w->downloadSelected();
        QVERIFY(m_downloads.isEmpty());
    }

    // With nothing listening at the address, the tree and level label stay empty, and a download
    // only asks for a selection.
    void unreachableDatabaseLeavesAnEmptyWindow()
    {
        StoreWindow w(m_platform, TestSite::deadSettings(), "4", [] { return QString(); }, {});
        QCOMPARE(named<QTreeWidget>(w, "树_素材")->topLevelItemCount(), 0);
        QVERIFY(named<QLabel>(w, "标签_会员等级")->text().isEmpty());
        w.downloadSelected();
        QCOMPARE(m_platform.messageTexts(), QStringList({u8("请选择要下载的素材")}));
    }
};

QTEST_MAIN(StoreWindowTest)
#include "storewindow_guitest.moc"
