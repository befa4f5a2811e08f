// korvane-cli find and replace, run as the user runs them: UTF-8 texts, GBK files, paths in
// the order the window lists them, problems named, and the exit status.
#include "../versions/findfilesfixture.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Result {
    int status = -1;
    QStringList lines;
    QString err;
};

Result cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KORVANE_CLI), args);
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QString::fromUtf8(p.readAllStandardError())};
}

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(FindFilesCli, FindPrintsMatchesInListingOrder)
{
    FindFilesFixture tree;
    Result r = cli({u("find"), tree.root(), u("*.txt"), u("怪物"), u("--subfolders")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines, tree.paths({"a.txt", "b.TXT", ".svn/entries.txt", "Mir200/!Setup.txt",
                                   "Mir200/Envir/QManage.txt", "Mir200/Envir/Market_Def/商人.txt"}));

    r = cli({u("find"), tree.root(), u("*.txt"), u("怪物")});
    EXPECT_EQ(r.lines, tree.paths({"a.txt", "b.TXT"}));

    struct Bad {
        QStringList args;
        int status;
    } const bad[] = {
        {{u("find"), tree.root(), u("*.xyz"), u("怪物")}, 1},     // no such files
        {{u("find"), tree.root(), u("*.txt"), u("😀")}, 2},      // GBK cannot hold it
        {{u("find"), tree.root(), u("*.txt")}, 2},               // usage
    };
    for (const Bad& b : bad) {
        r = cli(b.args);
        EXPECT_EQ(r.status, b.status) << b.args.join(u(" ")).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_TRUE(r.lines.isEmpty());
    }
}

TEST(FindFilesCli, ReplacePrintsChangedThenSkippedAndFails)
{
    FindFilesFixture tree;
    tree.write("Mir200/zero.ini", QByteArray("GatePort") + QByteArray(1, '\0'));
    const Result r = cli({u("replace"), tree.root(), u("*.ini"), u("GatePort"), u("端口"),
                          u("--subfolders")});
    EXPECT_EQ(r.status, 1) << "a skipped file is reported in the status";
    ASSERT_EQ(r.lines.size(), 4);
    EXPECT_EQ(r.lines.mid(0, 3), tree.paths({"Config.ini", "LoginGate/Config.ini", "Mud2/DB/Config.INI"}));
    EXPECT_TRUE(r.lines.at(3).startsWith(u("skipped\t") + tree.path("Mir200/zero.ini") + u("\t")));
    EXPECT_EQ(tree.read("Mud2/DB/Config.INI"), FindFilesFixture::gbk("端口=5\r\n端口=6\r\n"));
}

} // namespace
