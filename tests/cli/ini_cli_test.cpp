// korvane-cli ini, run as the user runs it.
#include "common/gbk.h"
#include "support/clirun.h"
#include "support/testfiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Result = CliResult;

// The wrapper puts "ini" in front of the arguments. out is the raw text, with its trailing
// newline.
Result cli(const QStringList& args) { return runCli(QStringList{QStringLiteral("ini")} + args); }

// The section and key are not ASCII, so the byte comparisons below check that names are also
// written as GBK.
const QString kSection = QString::fromUtf8("配置文件");
const QString kKey = QString::fromUtf8("自选路径");

// The steps share one file, and each step relies on what the previous one left.
TEST(IniCli, SetGetDeleteRoundTrip)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("config.dat"));

    Result r = cli({QStringLiteral("get"), file, kSection, kKey, QString::fromUtf8("默认")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("默认\n")) << "a missing file holds no keys";
    EXPECT_FALSE(QFile::exists(file));

    r = cli({QStringLiteral("set"), file, kSection, kKey, QString::fromUtf8("D:\\版本\\登录器配置器")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The file is GBK with CRLF lines. The backslashes of the value are stored as they are, with
    // no escaping.
    EXPECT_EQ(readBytes(file), gbk::lit("[配置文件]\r\n自选路径=D:\\版本\\登录器配置器\r\n"));

    r = cli({QStringLiteral("get"), file, kSection, kKey});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QString::fromUtf8("D:\\版本\\登录器配置器\n"));

    // An empty value is a value: it reads back empty, not as the default.
    r = cli({QStringLiteral("set"), file, kSection, kKey, QString()});
    EXPECT_EQ(r.status, 0);
    // An empty value is written as "key=" with nothing after it.
    EXPECT_EQ(readBytes(file), gbk::lit("[配置文件]\r\n自选路径=\r\n"));
    r = cli({QStringLiteral("get"), file, kSection, kKey, QStringLiteral("fallback")});
    // The value is empty, so only the newline is printed, not "fallback".
    EXPECT_EQ(r.out, QStringLiteral("\n"));

    r = cli({QStringLiteral("delete"), file, kSection, kKey});
    EXPECT_EQ(r.status, 0);
    // Deleting the key keeps its section header, even though the section is now empty.
    EXPECT_EQ(readBytes(file), gbk::lit("[配置文件]\r\n"));
    r = cli({QStringLiteral("get"), file, kSection, kKey, QStringLiteral("fallback")});
    EXPECT_EQ(r.out, QStringLiteral("fallback\n"));
}

TEST(IniCli, RefusesBadArgumentsAndFilesItCannotUse)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.ini"));
    const QString get = QStringLiteral("get"), set = QStringLiteral("set"), del = QStringLiteral("delete");
    // The cases are: no arguments, an unknown action, too few or too many arguments, an empty
    // section, a value GBK cannot hold, a value with two lines, a key that would read back as a
    // section or split at "=", a folder given as the file, and a missing parent folder.
    const QList<QStringList> bad = {
        {},
        {QStringLiteral("read"), file, kSection, kKey},
        {get, file, kSection},
        {get, file, kSection, kKey, QStringLiteral("d"), QStringLiteral("extra")},
        {set, file, kSection, kKey},
        {del, file, kSection, kKey, QStringLiteral("v")},
        {set, file, QString(), kKey, QStringLiteral("v")},
        {set, file, kSection, kKey, QString::fromUtf8("😀")},
        {set, file, kSection, kKey, QStringLiteral("two\nlines")},
        {set, file, kSection, QStringLiteral("[x"), QStringLiteral("v")},
        {set, file, kSection, QStringLiteral("a=b"), QStringLiteral("v")},
        {get, dir.path(), kSection, kKey},                         // exists, but no file
        {set, dir.path(), kSection, kKey, QStringLiteral("v")},
        {set, dir.filePath(QStringLiteral("no/such/a.ini")), kSection, kKey, QStringLiteral("v")},
    };
    // Each refusal must give a non-zero status, an error that starts with the command's prefix,
    // and no stdout.
    for (const QStringList& args : bad) {
        const Result r = cli(args);
        EXPECT_NE(r.status, 0) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("korvane-cli ini: ")))
            << args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // None of the refused calls may have created a.ini.
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
