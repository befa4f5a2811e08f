// korvane-cli's help, and what the program loads: Qt Core, never the window libraries.
#include "support/clirun.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The help must list each of these names; extra names in the help still pass, as long as each has
// a description.
const QStringList kCommands = {"batch-update", "check",  "compare",   "copy-config", "db",
                               "deploy",       "diff",   "find",      "hint",        "ini",
                               "newserver",    "pinyin", "replace",   "resolve",     "skeleton",
                               "unpack",       "world"};

// The command lines of the help's list: "  NAME  what it does".
QMap<QString, QString> listed(const QString& help)
{
    // QMap keeps the names sorted, and insert replaces the value, so a name listed twice keeps
    // only its last description.
    QMap<QString, QString> commands;
    // The line must start with exactly two spaces, then a name with no spaces, then whitespace,
    // then the rest. For example, "  find  search files" gives find -> "search files". A line
    // indented by four spaces gives no match, because \S+ cannot start on a space. MultilineOption
    // lets ^ and $ match at every line of the help.
    static const QRegularExpression line(QStringLiteral("^  (\\S+)\\s+(.*)$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(help); it.hasNext();) {
        const auto match = it.next();
        // trimmed() drops trailing whitespace, so padding alone does not count as a description.
        commands.insert(match.captured(1), match.captured(2).trimmed());
    }
    return commands;
}

// All three ways of asking must succeed, write nothing to stderr, and give the same complete list.
TEST(HelpCli, EveryWayToAskListsEveryCommandWithWhatItDoes)
{
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"help"}}) {
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        const QMap<QString, QString> commands = listed(r.out);
        for (const QString& name : kCommands)
            EXPECT_TRUE(commands.contains(name)) << name.toStdString() << " missing from\n" << r.out.toStdString();
        // A command another change adds must say what it does too.
        for (auto it = commands.cbegin(); it != commands.cend(); ++it)
            EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString() << " has no line of its own";
    }
}

TEST(HelpCli, HelpOfOneCommandGivesEveryFormWithTheCommandsName)
{
    CliResult r = runCli({"help", "newserver"});
    EXPECT_EQ(r.status, 0);
    // Each form ends in "\n", so it must stand alone on its line, exactly as written.
    EXPECT_TRUE(r.out.contains("korvane-cli newserver copy BASE TARGET\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("korvane-cli newserver write TARGET INCREMENT NAME [--keep-other-ports]\n")) << r.out.toStdString();

    r = runCli({"help", "ini"});
    EXPECT_EQ(r.status, 0);
    // The test counts exact substrings, so a form that is dropped or printed twice changes the
    // count.
    EXPECT_EQ(r.out.count("korvane-cli ini "), 3) << r.out.toStdString();

    // An unknown name is a usage error (status 2), whether it is asked about or run. It prints
    // nothing on stdout, and stderr names it.
    for (const QStringList& args : {QStringList{"help", "nosuch"}, QStringList{"nosuch"}}) {
        r = runCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("nosuch")) << r.err.toStdString();
    }
    // No command at all: the list, as an error.
    r = runCli({});
    // With no arguments at all, the program still prints the list, but on stderr and with the
    // usage status.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(listed(r.err).contains("ini")) << r.err.toStdString();
}

// readelf -d prints the NEEDED entries of the binary itself. The test therefore checks direct
// dependencies only, not libraries pulled in by Qt Core.
TEST(HelpCli, LoadsQtCoreButNoWindowLibrary)
{
    QProcess readelf;
    readelf.start("readelf", {"-d", KORVANE_CLI});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
    EXPECT_TRUE(dynamic.contains("libQt6Core.so")) << dynamic.toStdString();
    // The names have no ".so" suffix, so they match any versioned file name.
    for (const char* library : {"libQt6Widgets", "libQt6Gui", "libqscintilla2"})
        EXPECT_FALSE(dynamic.contains(library)) << library;
}

} // namespace
