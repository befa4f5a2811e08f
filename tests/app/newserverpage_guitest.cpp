// The page "手动开区" in the main window: refusals before any copy, a copy that disables the
// buttons while it runs and then fills the name and the label, the write and the start.
#include "mainwindowfixture.h"
#include "support/named.h"
#include "support/testfiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}

class NewServerPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_fix;

private slots:
    void init() { m_fix = std::make_unique<MainWindowFixture>(); }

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
            m_fix->platform.clear();
            path->setText(c.first);
            copy->click();
            QCOMPARE(m_fix->platform.messageTexts(), QStringList{c.second});
        }
        QVERIFY(!QFileInfo::exists(root + u("/Mir200/新区")));
    }

    void copyThenWriteThenStart()
    {
        const QString root = m_fix->version.root();
        writeBytes(root + u("/Config.ini"),
                   "[LoginGate]\r\nGatePort=7000\r\n[GameConf]\r\nGameName=" + gbk::lit("老区") + "\r\n");
        auto w = m_fix->start();
        const QString target = m_fix->dir.path() + u("/new server");
        named<QLineEdit>(*w, "服务端路径")->setText(target);
        auto* copy = named<QPushButton>(*w, "复制基础端");
        auto* write = named<QPushButton>(*w, "写入新端");
        copy->click();
        QVERIFY(!copy->isEnabled());
        QVERIFY(!write->isEnabled());
        QVERIFY(named<QPushButton>(*w, "取消复制")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(copy->isEnabled(), 20000);

        QVERIFY(m_fix->platform.messageTexts().isEmpty());
        QCOMPARE(named<QLineEdit>(*w, "编辑框1")->text(), u("老区"));
        QCOMPARE(named<QLabel>(*w, "标签5")->text(), u("原始端的登录列表端口为：7000"));
        QVERIFY(QFileInfo::exists(target + u("/Mir200/Envir/MonGen.txt")));
        QCOMPARE(w->state().versionPath, root);

        named<QLineEdit>(*w, "编辑框1")->setText(u("新区"));
        write->click();
        QCOMPARE(m_fix->platform.messageTexts().last(), u("请填写要递增的数字"));
        named<QLineEdit>(*w, "编辑框3")->setText(u("100"));
        write->click();
        QCOMPARE(m_fix->platform.messageTexts().last(), u("写入成功"));
        const QByteArray bytes = readBytes(target + u("/Config.ini"));
        QVERIFY(bytes.contains("GatePort=7100"));
        QVERIFY(bytes.contains("GameName=" + gbk::lit("新区")));

        auto* start = named<QPushButton>(*w, "启动新端");
        start->click();
        QVERIFY(m_fix->platform.messageTexts().last().startsWith(u("找不到引擎控制器：")));
        const QString controller = target + u("/GameOfMir引擎控制器.exe");
        writeBytes(controller, QByteArray());
        m_fix->platform.clear();
        start->click();
        // The program is started by its path: the space in it splits nothing.
        QCOMPARE(m_fix->platform.calls.size(), 1);
        QCOMPARE(m_fix->platform.calls.first().kind, u("start"));
        QCOMPARE(m_fix->platform.calls.first().text, controller);
        QVERIFY(m_fix->platform.calls.first().arguments.isEmpty());
        m_fix->platform.startResult = false;
        start->click();
        QVERIFY(m_fix->platform.messageTexts().last().startsWith(u("无法启动引擎控制器：")));
    }
};

QTEST_MAIN(NewServerPageTest)
#include "newserverpage_guitest.moc"
