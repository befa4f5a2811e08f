// The page "手动开区" in the main window: refusals before any copy, a copy that disables the
// buttons while it runs and then fills the name and the label, the write and the start.
#include "mainwindowfixture.h"
#include "support/named.h"
#include "support/testfiles.h"

#include "versions/newserverpage.h"
#include "versions/newserverpreview.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>

namespace {
// A short way to turn UTF-8 literals into QString for comparisons.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}

class NewServerPageTest : public QObject {
    Q_OBJECT

private:
    // Made anew in init for each test; assigning the new one destroys the previous fixture.
    std::unique_ptr<MainWindowFixture> m_fix;

    // Finds the page among the window's children, so tests reach its preview without keeping a
    // pointer.
    static NewServerPage* page(MainWindow& w) { return w.findChild<NewServerPage*>(); }

private slots:
    void init() { m_fix = std::make_unique<MainWindowFixture>(); }

    // "写入新端" shows every change before it writes: the table's ports, the other ports with
    // the choice to leave them, the name and directory; "取消" writes nothing.
    void previewShowsEveryChangeBeforeWriting()
    {
        const QString target = m_fix->dir.path() + u("/new");
        // Four sections: two gate ports from the table, one port outside it, and the game name.
        const QByteArray before = "[DBServer]\r\nGatePort=5100\r\n[LoginServer]\r\nGatePort=5500\r\n"
                                  "[MirServer]\r\nMonPort=3000\r\n[GameConf]\r\nGameName=old\r\n";
        QDir().mkpath(target);
        writeBytes(target + u("/Config.ini"), before);
        auto w = m_fix->start();
        named<QLineEdit>(*w, "服务端路径")->setText(target);
        named<QLineEdit>(*w, "编辑框1")->setText(u("新区"));
        named<QLineEdit>(*w, "编辑框3")->setText(u("10"));
        w->show();
        named<QPushButton>(*w, "写入新端")->click();
        NewServerPreview* preview = page(*w)->preview();
        // The preview opens without any message: nothing is written yet.
        QVERIFY(preview && preview->isVisible());
        QVERIFY(m_fix->platform.messageTexts().isEmpty());
        auto* list = named<QTreeWidget>(*preview, "写入预览列表");
        // Joins one row's columns with '|', so each row is compared as a single string.
        auto row = [list](int i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->topLevelItem(i)->text(c);
            return cells.join(u("|"));
        };
        // Five rows: two table ports, one port outside the table, the name and the directory.
        QCOMPARE(list->topLevelItemCount(), 5);
        // 5100 plus the increment 10 gives 5110.
        QCOMPARE(row(0), u("Config.ini|DBServer|GatePort|5100|5110"));
        QCOMPARE(row(1), u("Config.ini|LoginServer|GatePort|5500|5510"));
        // A port outside the table is still raised by 10 while "同时递增其他端口" is ticked.
        QCOMPARE(row(2), u("Config.ini|MirServer|MonPort（表外）|3000|3010"));
        QCOMPARE(row(3), u("Config.ini|GameConf|GameName|old|新区"));
        // GameDirectory has no old value; its new value is the target path followed by a
        // backslash.
        QCOMPARE(row(4), u("Config.ini|GameConf|GameDirectory||") + target + u("\\"));
        QVERIFY(named<QLabel>(*preview, "预览提示")->text().startsWith(u("文件中没有、不会添加的端口：[DBServer] ServerPort、")));
        auto* others = named<QCheckBox>(*preview, "同时递增其他端口");
        QVERIFY(others->isChecked());
        // Screenshots are only taken when KORVANE_SCREENSHOTS is set; the wait lets the preview
        // paint first.
        if (qEnvironmentVariableIsSet("KORVANE_SCREENSHOTS")) {
            QTest::qWait(300);
            const QString shots = qEnvironmentVariable("KORVANE_SCREENSHOTS");
            preview->grab().save(shots + u("/newserver-preview.png"));
            QGuiApplication::primaryScreen()->grabWindow(0).save(shots + u("/newserver-preview-screen.png"));
        }
        others->setChecked(false);
        // Unticking recomputes the row at once: its new value falls back to the old 3000.
        QCOMPARE(row(2), u("Config.ini|MirServer|MonPort（表外）|3000|3000"));

        named<QPushButton>(*preview, "取消写入")->click();
        // The preview goes away asynchronously after cancel, so the check retries.
        QTRY_VERIFY(!page(*w)->preview());
        // Cancel leaves the file byte for byte as it was.
        QCOMPARE(readBytes(target + u("/Config.ini")), before);
        QVERIFY(m_fix->platform.messageTexts().isEmpty());

        named<QPushButton>(*w, "写入新端")->click();
        preview = page(*w)->preview();
        named<QCheckBox>(*preview, "同时递增其他端口")->setChecked(false);
        named<QPushButton>(*preview, "确认写入")->click();
        // Confirming writes once and reports one success message.
        QCOMPARE(m_fix->platform.messageTexts().size(), 1);
        QVERIFY(m_fix->platform.messageTexts().first().startsWith(u("写入成功\n")));
        const QByteArray after = readBytes(target + u("/Config.ini"));
        QVERIFY(after.contains("GatePort=5110") && after.contains("GatePort=5510") && after.contains("MonPort=3000"));
        // A port missing from the file is listed in the hint but never added.
        QVERIFY(!after.contains("ServerPort"));
    }

    void copyRefusalsSayWhyAndCopyNothing()
    {
        auto w = m_fix->start();
        auto* path = named<QLineEdit>(*w, "服务端路径");
        auto* copy = named<QPushButton>(*w, "复制基础端");
        QCOMPARE(copy->text(), u("复制基础端"));
        const QString root = m_fix->version.root();
        const QList<QPair<QString, QString>> cases = {
            {QString(), u("请填写新端路径")},
            {root + u("/MIR200"), u("此端已存在，请修改路径")},
            {root + u("/Mir200/新区"), u("新端路径不能在原始端目录之内，请修改路径")},
        };
        for (const auto& c : cases) {
            // Cleared each round, so each case is judged by its own message alone.
            m_fix->platform.clear();
            path->setText(c.first);
            copy->click();
            QCOMPARE(m_fix->platform.messageTexts(), QStringList{c.second});
        }
        // None of the refusals created the folder inside the original version.
        QVERIFY(!QFileInfo::exists(root + u("/Mir200/新区")));
    }

    void copyThenWriteThenStart()
    {
        const QString root = m_fix->version.root();
        // The game name is stored GBK-encoded in the source Config.ini.
        writeBytes(root + u("/Config.ini"),
                   "[LoginGate]\r\nGatePort=7000\r\n[GameConf]\r\nGameName=" + gbk::lit("老区") + "\r\n");
        auto w = m_fix->start();
        // A path containing a space, which the start step below must keep whole.
        const QString target = m_fix->dir.path() + u("/new server");
        named<QLineEdit>(*w, "服务端路径")->setText(target);
        auto* copy = named<QPushButton>(*w, "复制基础端");
        auto* write = named<QPushButton>(*w, "写入新端");
        copy->click();
        // While the copy runs, copy and write are disabled and only cancel can be pressed.
        QVERIFY(!copy->isEnabled());
        QVERIFY(!write->isEnabled());
        QVERIFY(named<QPushButton>(*w, "取消复制")->isEnabled());
        // The copy runs in the background; its end shows as the copy button being enabled again,
        // within 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(copy->isEnabled(), 20000);

        QVERIFY(m_fix->platform.messageTexts().isEmpty());
        // After copying, the name field holds the game name decoded from the copied file.
        QCOMPARE(named<QLineEdit>(*w, "编辑框1")->text(), u("老区"));
        QCOMPARE(named<QLabel>(*w, "标签5")->text(), u("原始端的登录列表端口为：7000"));
        QVERIFY(QFileInfo::exists(target + u("/Mir200/Envir/MonGen.txt")));
        // Copying does not switch the window to the new server's version.
        QCOMPARE(w->state().versionPath, root);

        named<QLineEdit>(*w, "编辑框1")->setText(u("新区"));
        write->click();
        // An empty increment is refused with a message and no preview.
        QCOMPARE(m_fix->platform.messageTexts().last(), u("请填写要递增的数字"));
        named<QLineEdit>(*w, "编辑框3")->setText(u("abc"));
        write->click();
        // A non-integer increment is refused too, and again no preview opens.
        QVERIFY(m_fix->platform.messageTexts().last().startsWith(u("端口增加必须是整数")));
        QVERIFY(!page(*w)->preview());
        named<QLineEdit>(*w, "编辑框3")->setText(u("100"));
        write->click();
        NewServerPreview* preview = page(*w)->preview();
        QVERIFY(preview && preview->isVisible());
        named<QPushButton>(*preview, "确认写入")->click();
        QVERIFY(m_fix->platform.messageTexts().last().startsWith(u("写入成功")));
        const QByteArray bytes = readBytes(target + u("/Config.ini"));
        // 7000 plus 100 gives 7100; the new name is written GBK-encoded.
        QVERIFY(bytes.contains("GatePort=7100"));
        QVERIFY(bytes.contains("GameName=" + gbk::lit("新区")));

        auto* start = named<QPushButton>(*w, "启动新端");
        start->click();
        // Without the controller program present, start only reports it missing.
        QVERIFY(m_fix->platform.messageTexts().last().startsWith(u("找不到引擎控制器：")));
        const QString controller = target + u("/GameOfMir引擎控制器.exe");
        // An empty file is enough for the program to count as present.
        writeBytes(controller, QByteArray());
        m_fix->platform.clear();
        start->click();
        // The program is started by its path: the space in it splits nothing.
        QCOMPARE(m_fix->platform.calls.size(), 1);
        QCOMPARE(m_fix->platform.calls.first().kind, u("start"));
        QCOMPARE(m_fix->platform.calls.first().text, controller);
        QVERIFY(m_fix->platform.calls.first().arguments.isEmpty());
        // The platform now reports a failed start, which the page must tell the user about.
        m_fix->platform.startResult = false;
        start->click();
        QVERIFY(m_fix->platform.messageTexts().last().startsWith(u("无法启动引擎控制器：")));
    }
};

QTEST_MAIN(NewServerPageTest)
#include "newserverpage_guitest.moc"
