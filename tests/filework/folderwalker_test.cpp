/*
 * Tests the folder-listing helpers against real folders made in a QTemporaryDir. They cover a name
 * comparison that orders names the way Windows does (upper-cased, then UTF-16 unit by unit). They
 * also cover a one-level listing that finds the folder whatever the case of the path, its split
 * into folders and files, and a recursive walk driven by a visitor that can keep the walk out of a
 * folder and by a stop predicate. makeFile builds each tree and namesOf reads the listed entries
 * back as plain names for comparison.
 */
#include "filework/folderwalker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/u8.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace filework;

namespace {

// ASSERT_TRUE in a void helper ends only the helper, not the test; the QFile closes at the end of
// scope, so the bytes are on disk before anything lists them, and the default gives one-byte
// files.
void makeFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList namesOf(const QList<DirEntry>& entries)
{
    QStringList names;
    for (const DirEntry& e : entries)
        names.append(e.name);
    return names;
}

} // namespace

TEST(FolderWalker, NamesCompareUpperCasedAsUtf16Units)
{
    const struct {
        QString a, b;
        int sign;
    } cases[] = {
        {u8("abc"), u8("ABD"), -1},
        {u8("Mir200"), u8("mir200"), 0},
        {u8("a_b"), u8("aZb"), 1},   // "_" sorts after letters once they are upper-cased
        {u8("a_b"), u8("a[b"), 1},
        {u8("10"), u8("9"), -1},     // digit by digit, not by number
        {u8("9"), u8("A"), -1},
        {u8("ab"), u8("abc"), -1},
        {u8("z.txt"), u8("传奇"), -1},
        {u8("一"), u8("丁"), -1},    // U+4E00 before U+4E01
        {u8("é"), u8("É"), 0},
        {u8("Ω"), u8("ω"), 0},
    };
    for (const auto& c : cases) {
        const int got = CompareWindowsNames(c.a, c.b);
        // (got > 0) - (got < 0) turns any result into -1, 0 or 1, so only the sign is checked; got
        // = -17 gives 0 - 1 = -1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
        // Swapping the arguments must flip the sign, and pairs equal after upper-casing, such as
        // "Mir200" and "mir200", must give 0 both ways.
        const int back = CompareWindowsNames(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b.toStdString() << " vs " << c.a.toStdString();
    }
}

TEST(FolderWalker, ListsALevelInWindowsOrderFindingTheFolderIgnoringCase)
{
    QTemporaryDir dir;
    const QString envir = dir.filePath(QStringLiteral("mir200/envir"));
    ASSERT_TRUE(QDir().mkpath(envir));
    for (const char* name : {"b.txt", "A.txt", "_x.txt", "Z.txt", "10.txt", "9.txt", "脚本.txt",
                             ".hidden"})
        makeFile(envir + QLatin1Char('/') + u8(name));
    ASSERT_TRUE(QDir(envir).mkdir(QStringLiteral("Market_Def")));
    ASSERT_TRUE(QDir(envir).mkdir(QStringLiteral("mapquest_def")));

    QString error;
    // The folder is made as "mir200/envir" but asked for as "Mir200/Envir", so the lookup ignores
    // case; ".hidden" is listed too.
    const QList<DirEntry> level = ListLevel(dir.filePath(QStringLiteral("Mir200/Envir")), &error);
    EXPECT_TRUE(error.isEmpty());
    // "mapquest_def" before "Market_Def" because MAP < MAR once upper-cased; "Z.txt" before
    // "_x.txt" because '_' (0x5F) is above 'Z' (0x5A); the Chinese name is last because its units
    // are above every ASCII one.
    EXPECT_EQ(namesOf(level),
              (QStringList{u8(".hidden"), u8("10.txt"), u8("9.txt"), u8("A.txt"),
                           u8("b.txt"), u8("mapquest_def"), u8("Market_Def"), u8("Z.txt"),
                           u8("_x.txt"), u8("脚本.txt")}));

    // Two folders and eight files: the seven .txt files plus ".hidden".
    const SplitLevel split = ListLevelSplit(dir.filePath(QStringLiteral("MIR200/ENVIR")));
    EXPECT_EQ(namesOf(split.folders), (QStringList{u8("mapquest_def"), u8("Market_Def")}));
    EXPECT_EQ(split.files.size(), 8);
    EXPECT_TRUE(std::all_of(split.folders.begin(), split.folders.end(),
                            [](const DirEntry& e) { return e.isDir; }));

    // Without sizes: the same names and kinds.
    const SplitLevel names = ListLevelSplit(dir.filePath(QStringLiteral("mir200/Envir")), nullptr, false);
    // Only names and their split are compared, so the check holds whatever the size fields carry
    // when sizes are turned off.
    EXPECT_EQ(namesOf(names.folders), namesOf(split.folders));
    EXPECT_EQ(namesOf(names.files), namesOf(split.files));
}

TEST(FolderWalker, MissingFolderGivesAnEmptyListAndAReason)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_TRUE(ListLevel(dir.filePath(QStringLiteral("nothing")), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // A path that names a file rather than a folder is refused the same way as one that does not
    // exist.
    makeFile(dir.filePath(QStringLiteral("file")));
    EXPECT_TRUE(ListLevel(dir.filePath(QStringLiteral("file")), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(FolderWalker, WalksFilesFirstThenSubfoldersWithoutEnteringLinksOrSkippedFolders)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Server"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/b/deep")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/A")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/skip")));
    makeFile(root + QStringLiteral("/z.txt"), "12345");
    makeFile(root + QStringLiteral("/b/1.txt"));
    makeFile(root + QStringLiteral("/b/deep/2.txt"));
    makeFile(root + QStringLiteral("/A/3.txt"));
    makeFile(root + QStringLiteral("/skip/4.txt"));
    // Each level's files come before its subfolders, subfolders in Windows order ("A" before "b"),
    // each followed at once by its own contents; "c_link" and "skip" are reported, but nothing
    // inside them is.
    QStringList expected{"z.txt", "A", "A/3.txt", "b", "b/1.txt", "b/deep", "b/deep/2.txt", "c_link", "skip"};
#ifdef Q_OS_WIN
    expected.removeAll(QStringLiteral("c_link"));  // only administrators may make links there
#else
    // c_link points at b; expecting no "c_link/1.txt" shows that the walk does not follow the
    // link.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/b"), root + QStringLiteral("/c_link")));
#endif

    QStringList seen;
    qint64 zSize = -1;
    // The root is asked for as "server" while it is "Server" on disk, so every e.path is checked
    // against the spelling on disk.
    WalkTree(dir.filePath(QStringLiteral("server")), [&](const WalkEntry& e) {
        seen.append(QDir::fromNativeSeparators(e.relative));
        // The root as found on disk ("Server"); Windows keeps the caller's spelling, which its
        // file system matches as it is.
        const QString expected = root + QLatin1Char('/') + QDir::fromNativeSeparators(e.relative);
#ifdef Q_OS_WIN
        EXPECT_EQ(QDir::fromNativeSeparators(e.path).compare(expected, Qt::CaseInsensitive), 0)
            << e.path.toStdString();
#else
        EXPECT_EQ(QDir::fromNativeSeparators(e.path), expected);
#endif
        if (e.entry.name == QLatin1String("z.txt"))
            zSize = e.entry.size;
        // Returning false for "skip" keeps its 4.txt out of seen.
        return e.entry.name != QLatin1String("skip");
    });
    EXPECT_EQ(seen, expected);
    // z.txt was written with "12345", so its listed size must be 5.
    EXPECT_EQ(zSize, 5);

    int visits = 0;
    // The third argument is a stop predicate; exactly 3 visits means the walk makes no further
    // visit once it returns true.
    WalkTree(root, [&](const WalkEntry&) { ++visits; return true; }, [&] { return visits >= 3; });
    EXPECT_EQ(visits, 3);
}
