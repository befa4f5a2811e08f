// The folder compare: how each kind of pair is classed, in which order entries come, the
// filters, and the command line's lines and exit statuses on the same fixtures.
#include "support/clirun.h"
#include "compare/foldercompare.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using compare::Status;

namespace {

// Builds a left and a right folder inside one temporary folder that is removed with the fixture.
// The `dir` member must stay declared first, because `left` and `right` are built from it.
struct Trees {
    QTemporaryDir dir;
    QString left = dir.filePath(QStringLiteral("left"));
    QString right = dir.filePath(QStringLiteral("right"));
    Trees()
    {
        // Both roots exist from the start, so a side with no files is still a real folder and not
        // a missing root.
        QDir().mkpath(left);
        QDir().mkpath(right);
    }
    // Writes `bytes` to `rel` under `root`. Parent folders are made first, so nested paths such as
    // "Mir200/Envir/x.txt" can be written in one call.
    void file(const QString& root, const QString& rel, const QByteArray& bytes)
    {
        const QString path = root + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(path).path());
        writeBytes(path, bytes);
    }
};

// "L path" style lines of every entry that is not the same, in the order they came.
QStringList changes(const QList<compare::CompareEntry>& entries)
{
    // Same entries are dropped, so an all-equal tree gives an empty list. The path is shown with
    // forward slashes whatever the platform uses.
    QStringList out;
    for (const auto& e : entries)
        if (e.status != Status::Same)
            out << compare::StatusLetter(e.status) + QLatin1Char(' ') + QDir::fromNativeSeparators(e.relative);
    return out;
}

// The right tree uses lower-case folder names throughout. Every pair must still meet its left
// partner, and the left spelling is what gets reported.
TEST(FolderCompare, ClassesEachKindOfPair)
{
    Trees t;
    t.file(t.left, QStringLiteral("Mir200/Envir/same.txt"), "abc");
    t.file(t.right, QStringLiteral("mir200/envir/same.txt"), "abc");
    // Names spelt in another case on the right are the same entries, as on Windows.
    t.file(t.left, QStringLiteral("Mir200/Envir/MonGen.txt"), "a\r\n");
    t.file(t.right, QStringLiteral("mir200/envir/mongen.TXT"), "a\r\n");
    t.file(t.left, QStringLiteral("Mir200/Envir/sizes.txt"), "abc");
    t.file(t.right, QStringLiteral("mir200/envir/sizes.txt"), "abcd");
    // Equal sizes, a difference in the last byte of a second block.
    QByteArray big(600 * 1024, 'x');
    t.file(t.left, QStringLiteral("Mir200/big.map"), big);
    // The change comes after the left copy is written, so both files are 614400 bytes. Only a
    // content compare can see the last byte differ.
    big[big.size() - 1] = 'y';
    t.file(t.right, QStringLiteral("mir200/big.map"), big);
    t.file(t.left, QStringLiteral("empty.txt"), "");      // an empty file against a missing one
    t.file(t.right, QStringLiteral("onlyright.txt"), "r");
    t.file(t.left, QStringLiteral("Thing"), "file");      // a file against a folder of the name
    t.file(t.right, QStringLiteral("thing/inner.txt"), "x");
    t.file(t.left, QStringLiteral("Gone/a.txt"), "a");    // a folder on one side only: one entry
    t.file(t.left, QStringLiteral("Gone/b.txt"), "b");
    // This makes link.txt a symbolic link to empty.txt, while the right side holds a plain empty
    // file of that name. Creating the link can fail on some systems, so the test stops here
    // instead of checking a wrong tree.
    ASSERT_TRUE(QFile::link(t.left + QStringLiteral("/empty.txt"), t.left + QStringLiteral("/link.txt")));
    t.file(t.right, QStringLiteral("link.txt"), "");

    const QList<compare::CompareEntry> entries = compare::CompareFolders(t.left, t.right);
    // Folders before files at each level, each part in Windows order.
    EXPECT_EQ(changes(entries), (QStringList{QStringLiteral("L Gone"), QStringLiteral("M Mir200/Envir/sizes.txt"),
                                             QStringLiteral("M Mir200/big.map"), QStringLiteral("M Thing"),
                                             QStringLiteral("L empty.txt"), QStringLiteral("E link.txt"),
                                             QStringLiteral("R onlyright.txt")}));
    // These checks cover what the status letters cannot show: the right-hand spelling kept for a
    // paired entry, and the reasons given for E and M entries.
    for (const auto& e : entries) {
        if (e.name == QLatin1String("MonGen.txt")) {
            EXPECT_EQ(e.status, Status::Same);
            EXPECT_TRUE(e.rightPath.endsWith(QStringLiteral("mongen.TXT")));
        }
        if (e.name == QLatin1String("Thing"))
            EXPECT_FALSE(e.reason.isEmpty());
        if (e.name == QLatin1String("link.txt"))
            EXPECT_EQ(e.reason, QString::fromUtf8("符号链接，不比较"));
    }
}

// The left side holds a.txt and A.txt, and the right holds one a.txt. None of them is paired, so
// all three come back as E; A.txt sorts before a.txt.
TEST(FolderCompare, NamesDifferingOnlyInCaseOnOneSideAreReportedNotPaired)
{
    Trees t;
    t.file(t.left, QStringLiteral("a.txt"), "1");
    t.file(t.left, QStringLiteral("A.txt"), "1");
    t.file(t.right, QStringLiteral("a.txt"), "1");
    const QList<compare::CompareEntry> entries = compare::CompareFolders(t.left, t.right);
    EXPECT_EQ(changes(entries), (QStringList{QStringLiteral("E A.txt"), QStringLiteral("E a.txt"),
                                             QStringLiteral("E a.txt")}));
}

// Left files hold one byte and right files two, so each entry on both sides that the filters let
// through is an M.
TEST(FolderCompare, Filters)
{
    struct Case {
        compare::CompareOptions options;
        QStringList expected;
    };
    // The default-built options already leave out .git, Log and *.LOG, as the first case shows.
    // Only the `noDefaults` case brings them back.
    compare::CompareOptions scripts;
    scripts.scriptsOnly = true;
    compare::CompareOptions noDefaults;
    // Clearing `exclude` removes the default exclusions along with anything added later.
    noDefaults.exclude.clear();
    compare::CompareOptions maps;
    maps.include = {QStringLiteral("*.MAP")};
    // Appending keeps the defaults and adds Envir, so only a.map passes both `include` and
    // `exclude`.
    maps.exclude << QStringLiteral("Envir");
    const QList<Case> cases = {
        {{}, {QStringLiteral("M Mir200/Envir/x.TXT"), QStringLiteral("M Mir200/Envir/y.ini"),
              QStringLiteral("M Mir200/a.map")}},
        {scripts, {QStringLiteral("M Mir200/Envir/x.TXT"), QStringLiteral("M Mir200/Envir/y.ini")}},
        {noDefaults, {QStringLiteral("L .git"), QStringLiteral("L Log"), QStringLiteral("M Mir200/Envir/x.TXT"),
                      QStringLiteral("M Mir200/Envir/y.ini"), QStringLiteral("M Mir200/a.map"),
                      QStringLiteral("M Mir200/run.LOG")}},
        {maps, {QStringLiteral("M Mir200/a.map")}},
    };
    Trees t;
    for (const char* rel : {"Mir200/a.map", "Mir200/Envir/x.TXT", "Mir200/Envir/y.ini", "Mir200/run.LOG"}) {
        t.file(t.left, QString::fromLatin1(rel), "1");
        t.file(t.right, QString::fromLatin1(rel), "22");
    }
    t.file(t.left, QStringLiteral("Log/today.txt"), "1");
    t.file(t.left, QStringLiteral(".git/HEAD"), "1");
    // On failure, the include list and the scripts flag are printed so the failing case can be
    // told apart.
    for (const Case& c : cases)
        EXPECT_EQ(changes(compare::CompareFolders(t.left, t.right, c.options)), c.expected)
            << c.options.include.join(',').toStdString() << c.options.scriptsOnly;
}

TEST(FolderCompare, PatternsIgnoreAsciiCaseAndMatchWholeNames)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // A `*` pattern must cover the whole name, so "a.txt.bak" fails against "*.txt". A `?` takes
    // exactly one character, so "a" fails against "a?". Only ASCII letters fold case; the hanzi
    // must match exactly.
    const Case cases[] = {{"MonGen.TXT", "*.txt", true}, {"a.txt.bak", "*.txt", false}, {"Log", "log", true},
                          {"Logs", "Log", false},        {"ab", "a?", true},            {"a", "a?", false},
                          {"x.log.log", "*.log", true},  {"怪物.txt", "怪*.TXT", true}};
    for (const Case& c : cases)
        EXPECT_EQ(compare::MatchesPattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " " << c.pattern;
}

TEST(FolderCompare, RefusesMissingRootsAFileAndTheSameFolder)
{
    Trees t;
    t.file(t.left, QStringLiteral("f.txt"), "1");
    // An empty string means the roots are accepted; any other text is the reason for refusing
    // them.
    EXPECT_TRUE(compare::RefuseRoots(t.left, t.right).isEmpty());
    // Only the part below the temporary folder is upper-cased ("/LEFT"), and the roots are still
    // accepted.
    EXPECT_TRUE(compare::RefuseRoots(t.left.toUpper().replace(t.dir.path().toUpper(), t.dir.path()), t.right).isEmpty());
    EXPECT_FALSE(compare::RefuseRoots(t.left, t.dir.filePath(QStringLiteral("nothing"))).isEmpty());
    EXPECT_FALSE(compare::RefuseRoots(t.left + QStringLiteral("/f.txt"), t.right).isEmpty());
    // A trailing slash still names the left folder, so both roots are the same folder and are
    // refused.
    EXPECT_FALSE(compare::RefuseRoots(t.left, t.left + QStringLiteral("/")).isEmpty());
}

TEST(FolderCompare, AFileThatCannotBeReadIsAnErrorWithItsReason)
{
    Trees t;
    t.file(t.left, QStringLiteral("a.txt"), "1");
    QString error;
    // A folder where a file was listed stands for a file that went away or cannot be opened.
    EXPECT_FALSE(compare::SameContent(t.left + QStringLiteral("/a.txt"), t.right, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(CompareCommand, PrintsOneLinePerChangeAndExitsByTheOutcome)
{
    Trees t;
    t.file(t.left, QStringLiteral("Mir200/Envir/same.txt"), "abc");
    t.file(t.right, QStringLiteral("mir200/envir/same.txt"), "abc");
    // Exit status 0 goes with no output at all when every entry is the same.
    CliResult same = runCli({QStringLiteral("compare"), t.left, t.right});
    EXPECT_EQ(same.status, 0) << same.err.toStdString();
    EXPECT_EQ(same.out, QString());

    t.file(t.left, QStringLiteral("Mir200/Envir/a.txt"), "1");
    t.file(t.right, QStringLiteral("mir200/envir/A.txt"), "2");
    t.file(t.right, QStringLiteral("Mud2/DB/x.DB"), "2");
    t.file(t.left, QStringLiteral("Mir200/m.map"), "2");
    CliResult differ = runCli({QStringLiteral("compare"), t.left, t.right});
    EXPECT_EQ(differ.status, 1) << differ.err.toStdString();
    // Folders come before files, so Mir200/Envir comes before m.map and Mir200 comes before Mud2.
    // The a.txt/A.txt pair is one M line under the left spelling. Mud2 exists on the right only,
    // so it is one R line for the whole folder.
    EXPECT_EQ(differ.out, QStringLiteral("M Mir200/Envir/a.txt\nL Mir200/m.map\nR Mud2\n"));

    // --scripts drops m.map, and --exclude drops Mud2. The exit status stays 1 because a change
    // remains.
    CliResult scripts = runCli({QStringLiteral("compare"), t.left, t.right, QStringLiteral("--scripts"),
                                QStringLiteral("--exclude"), QStringLiteral("Mud2")});
    EXPECT_EQ(scripts.status, 1);
    EXPECT_EQ(scripts.out, QStringLiteral("M Mir200/Envir/a.txt\n"));

    CliResult refused = runCli({QStringLiteral("compare"), t.left, t.dir.filePath(QStringLiteral("none"))});
    // Status 2 marks a refused run, with the reason written to the error stream.
    EXPECT_EQ(refused.status, 2);
    EXPECT_FALSE(refused.err.isEmpty());
    // With only one folder given, the command fails with status 2 as well.
    EXPECT_EQ(runCli({QStringLiteral("compare"), t.left}).status, 2);
}

} // namespace
