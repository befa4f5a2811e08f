// Find and replace across files: the listing order, the pattern rules, the GBK matching rules
// and what a replacement does to the files on disk, run through the same jobs as the window.
#include "common/atomicfile.h"
#include "common/u8.h"
#include "common/gbktext.h"
#include "filework/writeguard.h"
#include "findfilesfixture.h"
#include "support/links.h"
#include "versions/filesearch.h"
#include "versions/findfiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>

namespace {

using filework::ItemOutcome;
using filework::JobReport;
using filework::JobRunner;

// Collects the hit paths of every done outcome, in the report's order.
QStringList hits(const JobReport& report)
{
    QStringList out;
    for (const ItemOutcome& outcome : report.done)
        out += findfiles::Hits(outcome);
    return out;
}

// Only the paths of the outcomes, so a list can be compared without its reasons.
QStringList pathsOf(const QList<ItemOutcome>& outcomes)
{
    QStringList out;
    for (const ItemOutcome& outcome : outcomes)
        out.append(outcome.path);
    return out;
}

// Hits as they reach the batch callback, which is what the window shows while it runs.
QStringList search(const filesearch::ListSpec& spec, const QByteArray& find)
{
    QStringList streamed;
    const JobReport report = JobRunner::run(findfiles::SearchJob(spec, find),
                                            [&](const QList<ItemOutcome>& batch) {
                                                for (const ItemOutcome& outcome : batch)
                                                    streamed += findfiles::Hits(outcome);
                                            });
    // The hits that arrive in batches must equal those in the final report, in the same order.
    // Nothing may be held back from the stream or reported twice.
    EXPECT_EQ(streamed, hits(report));
    return streamed;
}

// The cases fix these rules: letter case is ignored for ASCII only ("Ä" against "ä" fails). "*.*"
// also matches a name without a dot. "?" stands for exactly one character, a Chinese one included.
// "*" may span dots. An empty pattern matches nothing.
TEST(FindFilesWildcard, MatchesAsWindowsDoes)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } const cases[] = {
        {"a.txt", "*.txt", true},        {"B.TXT", "*.txt", true},
        {"x.Txt", "*.TXT", true},        {"a.txt.bak", "*.txt", false},
        {"atxt", "*.txt", false},        {"说明.txt", "*.txt", true},
        {"Config.ini", "config.INI", true}, {"a.txt", "?.txt", true},
        {"ab.txt", "?.txt", false},      {"README", "*.*", true},
        {"a.b.c", "*.c", true},          {"a.txt", "*", true},
        {"怪物.txt", "怪?.txt", true},    {"Ä.txt", "ä.txt", false},
        {"a.txt", "", false},            {"aXbXc", "a*b*c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filesearch::MatchesWildcard(u8(c.name), u8(c.pattern)), c.matches)
            << c.name << " against " << c.pattern;
}

TEST(FindFilesListing, FoldersInPreOrderAndDotFoldersNotEntered)
{
    FindFilesFixture tree;
    QStringList folders;
    // The root is given with a trailing backslash. ".svn" is listed, but as the test name says it
    // is not entered. The others appear in pre-order, each folder before its subfolders.
    filesearch::ListSubfolders(tree.root() + u8("\\"), folders);
    EXPECT_EQ(folders, tree.paths({".svn", "LoginGate", "LoginGate/Logs", "Mir200", "Mir200/Envir",
                                   "Mir200/Envir/Market_Def", "Mud2", "Mud2/DB"}));

    QStringList files;
    // The returned count equals the number of paths added. The upper-case pattern matches "a.txt"
    // and "说明.txt" as well as "b.TXT".
    EXPECT_EQ(filesearch::ListMatchingFiles(tree.root(), u8("*.TXT"), files), 3);
    EXPECT_EQ(files, tree.paths({"a.txt", "b.TXT", "说明.txt"}));
}

TEST(FindFilesSearch, EdgeCasesOnTheFixture)
{
    FindFilesFixture tree;
    struct Case {
        const char* what;
        const char* pattern;
        QByteArray find;
        bool subfolders;
        QStringList expected;
    } const cases[] = {
        {"top folder only", "*.txt", tree.gbk("怪物"), false, tree.paths({"a.txt", "b.TXT"})},
        {"subfolders in pre-order, dot folder searched but not entered", "*.txt", tree.gbk("怪物"),
         true,
         tree.paths({"a.txt", "b.TXT", ".svn/entries.txt", "Mir200/!Setup.txt",
                     "Mir200/Envir/QManage.txt", "Mir200/Envir/Market_Def/商人.txt"})},
        {"INI files holding GatePort, any case of pattern and extension", "*.INI", "GatePort", true,
         tree.paths({"Config.ini", "LoginGate/Config.ini", "Mud2/DB/Config.INI"})},
        {"search keeps the case", "*.ini", "GATEPORT", true,
         tree.paths({"LoginGate/Config.ini", "LoginGate/Logs/old.ini"})},
        {"Chinese names", "*.txt", tree.gbk("商人"), true,
         tree.paths({"Mir200/Envir/Market_Def/商人.txt"})},
        {"trail byte equal to the first byte of a GBK find text", "trail.txt", tree.gbk("啊"), true,
         {}},
        {"trail byte equal to the first byte of an ASCII find text", "at.txt", "@A", true, {}},
        {"text ends at the zero byte", "nulbyte.txt", tree.gbk("怪物"), true, {}},
        {"before the zero byte still found", "nulbyte.txt", "abc", true, tree.paths({"Mir200/nulbyte.txt"})},
        {"missing folder lists nothing", "*.txt", "x", true, {}},
    };
    for (const Case& c : cases) {
        // Only the case whose description starts with "missing" is pointed at a folder that does
        // not exist. All the others search the fixture root, given with a trailing backslash.
        const QString folder = QByteArray(c.what).startsWith("missing")
                                   ? tree.path("nowhere")
                                   : tree.root() + u8("\\");
        EXPECT_EQ(search({folder, u8(c.pattern), c.subfolders}, c.find), c.expected) << c.what;
    }
}

TEST(FindFilesSearch, ManyFilesKeepListingOrderAndProgressCountsFiles)
{
    // Files travel in runs; hits must still come in listing order and the progress must count
    // files, across runs and folders.
    FindFilesFixture tree;
    QStringList expected;
    for (int folder = 0; folder < 3; ++folder) {
        for (int i = 0; i < 45; ++i) {
            // Zero-padding to two digits keeps the listing order numeric: "f05" comes before
            // "f10".
            const QString relative = QStringLiteral("Many/d%1/f%2.txt").arg(folder).arg(i, 2, 10, QLatin1Char('0'));
            // 3 folders of 45 files make 135. A file holds the find text when (i * 7 + folder) % 5
            // == 0: in folder 0, i = 0 and i = 5 (35 % 5 = 0) are hits, i = 1 is not.
            const bool hit = (i * 7 + folder) % 5 == 0;
            tree.write(relative.toUtf8().constData(), hit ? tree.gbk("有怪物") : tree.gbk("没有"));
            if (hit)
                expected.append(tree.path(relative));
        }
    }
    filework::JobProgress last;
    QStringList streamed;
    const JobReport report = JobRunner::run(
        findfiles::SearchJob({tree.path("Many"), u8("*.txt"), true}, tree.gbk("怪物")),
        [&](const QList<ItemOutcome>& batch) {
            for (const ItemOutcome& outcome : batch)
                streamed += findfiles::Hits(outcome);
        },
        [&](const filework::JobProgress& progress) { last = progress; });
    EXPECT_EQ(streamed, expected);
    // Progress counts files, not bytes. All three counters come to 135, one for each file.
    EXPECT_EQ(report.bytesDone, 135);
    EXPECT_EQ(last.bytesTotal, 135);
    EXPECT_EQ(last.bytesDone, 135);
}

TEST(FindFilesSearch, RootFolderAsThePath)
{
    // A root given the way the path box shows it ("/" + "\"): its own files come first, then
    // the files of its top-level folders, and no path is glued with a doubled separator.
    QStringList listed;
    // The path box's way of naming the root, "/" followed by "\". It must work as the root folder
    // itself.
    filesearch::ListFiles({u8("/\\"), u8("*"), true}, [&](const QString& path) {
        listed.append(path);
        // Returning false once 40 paths are collected stops the walk, so the test does not list
        // the whole machine.
        return listed.size() < 40;
    });
    ASSERT_FALSE(listed.isEmpty());
    bool inSubfolder = false;
    for (const QString& path : listed) {
        EXPECT_TRUE(path.startsWith(QLatin1Char('/'))) << path.toStdString();
        EXPECT_FALSE(path.contains(u8("//"))) << path.toStdString();
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile() || info.isSymLink()) << path.toStdString();
        // A path with more than one "/" lies in a subfolder. Once such a path is seen, a
        // root-level file must not follow.
        const bool deeper = path.count(QLatin1Char('/')) > 1;
        EXPECT_FALSE(inSubfolder && !deeper) << "a root file after a subfolder's: " << path.toStdString();
        inSubfolder = inSubfolder || deeper;
    }
    // A trailing backslash is dropped, but a bare root keeps its single "/".
    EXPECT_EQ(filesearch::NormalizeFolder(u8("/\\")), u8("/"));
    EXPECT_EQ(filesearch::NormalizeFolder(u8("/srv/ver\\")), u8("/srv/ver"));
}

TEST(FindFilesReplace, RewritesOnlyFilesHoldingTheExactCase)
{
    struct Case {
        const char* what;
        const char* pattern;
        QByteArray find;
        QByteArray replacement;
        QStringList changed;                            // relative to the fixture
        QList<std::pair<const char*, QByteArray>> after;  // file -> bytes after the run
    } const cases[] = {
        {"other-case occurrences replaced too", "*.ini", "GatePort", "Port",
         {"Config.ini", "LoginGate/Config.ini", "Mud2/DB/Config.INI"},
         {{"LoginGate/Config.ini", "Port=7100\r\nPort=7101\r\n"},
          {"Mud2/DB/Config.INI", "Port=5\r\nPort=6\r\n"},
          {"LoginGate/Logs/old.ini", "GATEPORT=1\r\n"}}},
        {"empty replacement removes", "*.ini", "GatePort=", "",
         {"Config.ini", "LoginGate/Config.ini", "Mud2/DB/Config.INI"},
         {{"Config.ini", "[Server]\r\n7000\r\n"}, {"LoginGate/Config.ini", "7100\r\n7101\r\n"}}},
        {"GBK boundaries kept", "trail.txt", FindFilesFixture::gbk("啊"), "X", {},
         {{"Mir200/trail.txt", QByteArray("\xB1\xB0\xA1\xA1", 4)}}},
        {"Chinese text", "*.txt", FindFilesFixture::gbk("商人"), FindFilesFixture::gbk("卖家"),
         {"Mir200/Envir/Market_Def/商人.txt"},
         {{"Mir200/Envir/Market_Def/商人.txt", FindFilesFixture::gbk("卖家 怪物\r\n")}}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh fixture, because the cases before it have rewritten files.
        FindFilesFixture tree;
        const JobReport report = JobRunner::run(
            findfiles::ReplaceJob({tree.root(), u8(c.pattern), true}, c.find, c.replacement));
        QStringList expected;
        for (const QString& relative : c.changed)
            expected.append(tree.path(relative));
        EXPECT_EQ(hits(report), expected) << c.what;
        EXPECT_TRUE(report.failed.isEmpty()) << c.what;
        for (const auto& [file, bytes] : c.after)
            EXPECT_EQ(tree.read(file), bytes) << c.what << ": " << file;
    }
}

TEST(FindFilesReplace, ZeroByteSkippedReadOnlyFailedPermissionsKept)
{
    FindFilesFixture tree;
    // A zero byte ends the text for searching, but a file holding one is skipped by the
    // replacement and left byte for byte as it was.
    tree.write("Mir200/zero.txt", QByteArray("GatePort") + QByteArray(1, '\0') + "GatePort");
    tree.write("Mir200/locked.txt", "GatePort=1");
    tree.write("Mir200/group.txt", "GatePort=2");
    const QByteArray zeroBefore = tree.read("Mir200/zero.txt");
    // Without any write permission the file cannot be rewritten. It is reported as failed and
    // keeps its bytes.
    QFile::setPermissions(tree.path("Mir200/locked.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const auto groupPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                  | QFileDevice::WriteGroup;
    QFile::setPermissions(tree.path("Mir200/group.txt"), groupPermissions);

    const JobReport report =
        JobRunner::run(findfiles::ReplaceJob({tree.path("Mir200"), u8("*.txt"), false}, "GatePort", "P"));

    EXPECT_EQ(pathsOf(report.skipped), tree.paths({"Mir200/zero.txt"}));
    EXPECT_FALSE(report.skipped.value(0).reason.isEmpty());
    EXPECT_EQ(tree.read("Mir200/zero.txt"), zeroBefore);
    EXPECT_EQ(pathsOf(report.failed), tree.paths({"Mir200/locked.txt"}));
    EXPECT_FALSE(report.failed.value(0).reason.isEmpty());
    EXPECT_EQ(tree.read("Mir200/locked.txt"), "GatePort=1");
    EXPECT_EQ(hits(report), tree.paths({"Mir200/group.txt"}));
    EXPECT_EQ(tree.read("Mir200/group.txt"), "P=2");
#ifndef Q_OS_WIN
    // Owner, group and others; the "user" bits only mirror them for whoever runs the test.
    // (Windows keeps only the read-only attribute.)
    EXPECT_EQ(QFile::permissions(tree.path("Mir200/group.txt")) & 0x7077, groupPermissions);
#endif
    // The run as a whole is not ok because of the failed and skipped files, even though one file
    // was rewritten.
    EXPECT_FALSE(report.ok());
}

TEST(FindFilesReplace, CancelledRunLeavesEachFileOldOrNew)
{
    FindFilesFixture tree;
    const QByteArray before = QByteArray("GatePort=1\r\n").repeated(2000);
    const QByteArray after = QByteArray("P=1\r\n").repeated(2000);
    for (int i = 0; i < 300; ++i)
        tree.write(QStringLiteral("Many/f%1.txt").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(),
                   before);

    std::atomic<bool> cancel{false};
    std::atomic<int> worked{0};
    filework::Job job = findfiles::ReplaceJob({tree.path("Many"), u8("*.txt"), false}, "GatePort", "P");
    // The original work function is captured by value. job.work is replaced just below, and
    // calling it through the job would run the wrapper again.
    const auto work = job.work;
    job.work = [&, work](const filework::JobItem& item, filework::JobControl& control) {
        // The cancel flag is raised when the 40th item starts, so the run stops partway through
        // the 300 files.
        if (++worked == 40)
            cancel = true;
        return work(item, control);
    };
    // The two empty arguments leave out the batch and progress callbacks. The runner watches the
    // flag for cancellation.
    const JobReport report = JobRunner::run(std::move(job), {}, {}, &cancel);

    EXPECT_TRUE(report.cancelled);
    QStringList rewritten;
    for (const QFileInfo& file : QDir(tree.path("Many")).entryInfoList(QDir::Files, QDir::Name)) {
        const QByteArray bytes = readBytes(file.filePath());
        // A cancelled file must be wholly old or wholly new, never a mix or a cut-off file.
        EXPECT_TRUE(bytes == before || bytes == after) << file.fileName().toStdString();
        if (bytes == after)
            rewritten.append(file.filePath());
    }
    EXPECT_LT(rewritten.size(), 300);
    // Every file the run rewrote is known to it, so undo can put it back.
    QStringList known;
    for (const findfiles::ChangedFile& changed : findfiles::ChangedFiles(report))
        known.append(changed.path);
    // Sorting puts the paths in the same name order as the folder listing above.
    known.sort();
    EXPECT_EQ(known, rewritten);
}

TEST(FindFilesReplace, UndoPutsBackByteForByteExceptFilesChangedSince)
{
    FindFilesFixture tree;
    const QByteArray rootBefore = tree.read("Config.ini");
    const QByteArray gateBefore = tree.read("LoginGate/Config.ini");
    const JobReport replaced =
        JobRunner::run(findfiles::ReplaceJob({tree.root(), u8("*.ini"), true}, "GatePort", ""));
    const QList<findfiles::ChangedFile> changed = findfiles::ChangedFiles(replaced);
    ASSERT_EQ(changed.size(), 3);

    // The hand edit differs from what the replacement wrote. Undo must leave this file and report
    // it as skipped instead of putting the old bytes back.
    tree.write("Mud2/DB/Config.INI", "edited by hand\r\n");
    const JobReport undone = JobRunner::run(findfiles::UndoJob(changed));

    EXPECT_EQ(pathsOf(undone.done), tree.paths({"Config.ini", "LoginGate/Config.ini"}));
    EXPECT_EQ(pathsOf(undone.skipped), tree.paths({"Mud2/DB/Config.INI"}));
    EXPECT_EQ(tree.read("Config.ini"), rootBefore);
    EXPECT_EQ(tree.read("LoginGate/Config.ini"), gateBefore);
    EXPECT_EQ(tree.read("Mud2/DB/Config.INI"), "edited by hand\r\n");
}

TEST(FindFilesReplace, ReplacerAgreesWithTheReferenceTextRules)
{
    // Random texts over a small alphabet of bytes, so matches, near-matches across byte pairs
    // and letter-case variants all occur; find texts and replacements are whole characters,
    // as the GBK form of a typed text always is. The plain text helpers are the reference.
    const char bytes[] = {'a', 'A', 'b', '\\', '@', '\xB0', '\xA1', '\x81', '\x40', '\r', '\n'};
    // Whole characters only: single bytes, "\r\n" and two-byte pairs. These build the find texts
    // and replacements.
    const QByteArray units[] = {"a", "A", "b", "\\", "@", "\r\n", "\xB0\xA1", "\x81\x40", "\xA1\xB0"};
    // The fixed seed makes every failing round come back the same. The hex dumps in the messages
    // show the exact input.
    QRandomGenerator random(12);
    const auto randomText = [&](int length) {
        QByteArray out;
        for (int i = 0; i < length; ++i)
            out.append(bytes[random.bounded(int(sizeof bytes))]);
        return out;
    };
    const auto characters = [&](int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out.append(units[random.bounded(int(std::size(units)))]);
        return out;
    };
    for (int round = 0; round < 3000; ++round) {
        // Texts run from 0 to 39 bytes, find texts from 1 to 3 characters and replacements from 0
        // to 2, so an empty replacement is tried too.
        const QByteArray text = randomText(random.bounded(40));
        const QByteArray find = characters(1 + random.bounded(3));
        const QByteArray replacement = characters(random.bounded(3));
        QByteArray out;
        const auto result =
            filesearch::Replacer(find, replacement).apply(text.constData(), text.size(), out);
        // Whether a match exists is decided by the exact-case search. The output must then equal
        // the case-ignoring replace-all of the reference helpers.
        if (gbktext::IndexOf(text, find) < 0) {
            EXPECT_EQ(result, filesearch::ReplaceResult::NoMatch) << text.toHex().constData();
        } else {
            ASSERT_EQ(result, filesearch::ReplaceResult::Replaced) << text.toHex().constData();
            EXPECT_EQ(out, gbktext::ReplaceAllIgnoreCase(text, find, replacement))
                << text.toHex().constData() << " / " << find.toHex().constData();
        }
    }
}

TEST(FindFilesText, UnicodeTextsConvertOrNameTheCharacterGbkLacks)
{
    QByteArray bytes;
    // When every character converts, the result is an empty string and the GBK bytes are written
    // through the pointer.
    EXPECT_EQ(findfiles::UnencodableCharacter(u8("怪物GatePort"), &bytes), QString());
    EXPECT_EQ(bytes, FindFilesFixture::gbk("怪物GatePort"));
    // Otherwise the character GBK lacks is returned whole, an emoji made of two UTF-16 units
    // included. The pointer may be left out.
    EXPECT_EQ(findfiles::UnencodableCharacter(u8("怪😀物")), u8("😀"));
    EXPECT_EQ(findfiles::UnencodableCharacter(u8("aก")), u8("ก"));
}

} // namespace

namespace {

// Plays another program that appends to the file being replaced while the new bytes are
// written, i.e. after the read and before the rename.
QString g_appendTo;
// Used as the atomic file's write function. The first call after g_appendTo is set appends one
// line to that file and clears the name, so each arming appends once. Every call then goes on to
// the system write and returns its result.
qint64 appendingMeanwhile(int fd, const char* data, qint64 size)
{
    if (!g_appendTo.isEmpty()) {
        QFile other(g_appendTo);
        other.open(QIODevice::Append);
        other.write("APPENDED\r\n");
        g_appendTo.clear();
    }
    return atomicfile::SystemWrite(fd, data, size);
}

QStringList reasonsOf(const QList<ItemOutcome>& outcomes)
{
    QStringList out;
    // The file name alone keeps the expected strings short and independent of the temporary root.
    for (const ItemOutcome& outcome : outcomes)
        out.append(QFileInfo(outcome.path).fileName() + u8(": ") + outcome.reason);
    return out;
}

} // namespace

// What another program does to a file during a replacement is kept: the file is left and
// named, in the replacement and in its undo alike.
TEST(FindFilesReplace, FileChangedDuringTheRewriteIsLeftAndNamed)
{
    FindFilesFixture tree;
    const QByteArray find = FindFilesFixture::gbk("怪物");
    const QByteArray to = FindFilesFixture::gbk("妖怪");
    const filesearch::ListSpec spec{tree.root(), u8("a.txt"), false};
    const QString changed = u8("a.txt: 文件在替换期间被修改，未改写");

    atomicfile::SetWriteFunctionForTests(&appendingMeanwhile);
    // Armed after the hook is installed, so the replacement's own write triggers the append.
    g_appendTo = tree.path("a.txt");
    JobReport report = JobRunner::run(findfiles::ReplaceJob(spec, find, to));
    EXPECT_EQ(reasonsOf(report.skipped), QStringList{changed});
    // The appended line survives and the find text is still there: the replacement did not write
    // its result over the changed file.
    EXPECT_EQ(tree.read("a.txt"), FindFilesFixture::gbk("刷怪物\r\nAPPENDED\r\n"));

    // Disarmed only. The hook stays installed and now just passes writes through, so this second
    // replacement succeeds.
    g_appendTo.clear();
    report = JobRunner::run(findfiles::ReplaceJob(spec, find, to));
    const QList<findfiles::ChangedFile> done = findfiles::ChangedFiles(report);
    ASSERT_EQ(done.size(), 1);
    g_appendTo = tree.path("a.txt");
    report = JobRunner::run(findfiles::UndoJob(done));
    atomicfile::SetWriteFunctionForTests(nullptr);
    EXPECT_EQ(reasonsOf(report.skipped), QStringList{changed});
    // The second replacement's text stays, and the new append joins the first. Undo did not put
    // back the bytes from before the replacement.
    EXPECT_EQ(tree.read("a.txt"), FindFilesFixture::gbk("刷妖怪\r\nAPPENDED\r\nAPPENDED\r\n"));
    // Hidden lists dot-named files as well. No temporary file may be left in the folder after
    // either skipped write.
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::Hidden | QDir::Files).filter(u8(".korvane-tmp-")), QStringList{});
}

// A missing folder is said to be missing; a file that cannot be read is named, never counted as
// one without the text; a link leading out of the folder is searched but not written through.
TEST(FindFilesReplace, MissingFolderUnreadableFileAndLinksOut)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "symbolic links: Windows lets only administrators make them";
#endif
    FindFilesFixture tree;
    const QByteArray find = FindFilesFixture::gbk("怪物");
    const QByteArray to = FindFilesFixture::gbk("妖怪");
    const QString missing = tree.path("no such folder");
    // Both the search and the replacement report a missing folder as an error naming it, before
    // any file is looked at.
    for (const filework::Job& job : {findfiles::SearchJob({missing, u8("*.txt"), true}, find),
                                     findfiles::ReplaceJob({missing, u8("*.txt"), true}, find, to)}) {
        const JobReport report = JobRunner::run(job);
        EXPECT_EQ(report.error, u8("文件夹不存在：") + missing);
    }

    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(u8("外面.txt"));
    writeBytes(outside, FindFilesFixture::gbk("怪物"));
    ASSERT_TRUE(makeLink(outside, tree.path("z-out.txt")));
    ASSERT_TRUE(makeLink(u8("Mir200/!Setup.txt"), tree.path("z-in.txt")));
    // One link leads outside the tree, one to a file inside it, and one to nothing.
    ASSERT_TRUE(makeLink(u8("gone.txt"), tree.path("z-broken.txt")));

    // The links are searched through, the outside one included. The broken link is not among the
    // hits.
    EXPECT_EQ(search({tree.root(), u8("*.txt"), false}, find),
              tree.paths({"a.txt", "b.TXT", "z-in.txt", "z-out.txt"}));

    // The folder as a Windows-made path may spell it: the links are judged against the real one.
    const QString spelt = tree.root().left(tree.root().size() - 3) + u8("VER");
    const JobReport report = JobRunner::run(findfiles::ReplaceJob({spelt, u8("*.txt"), false}, find, to));
    EXPECT_EQ(reasonsOf(report.skipped), QStringList{u8("z-out.txt: ") + filework::LinkOutsideRefusal()});
    ASSERT_EQ(report.failed.size(), 1);
    EXPECT_EQ(QFileInfo(report.failed.first().path).fileName(), u8("z-broken.txt"));
    // The broken link is reported as failed with a reason that starts with "无法读取：". It does not
    // pass quietly as a file without the text.
    EXPECT_TRUE(report.failed.first().reason.startsWith(u8("无法读取："))) << report.failed.first().reason.toStdString();
    EXPECT_EQ(readBytes(outside), FindFilesFixture::gbk("怪物"));
    EXPECT_EQ(tree.read("b.TXT"), FindFilesFixture::gbk("妖怪=1\r\n"));
    // The replacement is written through the link that stays inside the folder, into the file it
    // points to.
    EXPECT_EQ(tree.read("Mir200/!Setup.txt"), FindFilesFixture::gbk("[Setup]\r\n妖怪刷新=1\r\n"));
}
