// What the file tools may write over inside the folder they work on: links leading out of it
// and read-only files are refused with a reason, everything else is allowed.
#include "filework/writeguard.h"

#include "support/links.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void link(const QString& target, const QString& path)
{
    // makeLink comes from the test support; a failed ASSERT here ends only the helper, so the test
    // carries on.
    ASSERT_TRUE(makeLink(target, path)) << path.toStdString();
}

void makeReadOnly(const QString& path)
{
    // Read bits only, with no write bit for anyone; on Windows Qt maps a missing write bit to the
    // read-only attribute.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

} // namespace

TEST(WriteGuard, LinksOutOfTheFolderAndReadOnlyFilesAreRefused)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "symbolic links: Windows lets only administrators make them";
#endif
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("版本"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(root + QStringLiteral("/Mir200/Envir"));
    QDir().mkpath(outside);
    writeBytes(root + QStringLiteral("/plain.txt"), "x");
    writeBytes(root + QStringLiteral("/Mir200/Envir/inside.txt"), "x");
    writeBytes(outside + QStringLiteral("/secret.txt"), "x");
    writeBytes(root + QStringLiteral("/locked.txt"), "x");
    makeReadOnly(root + QStringLiteral("/locked.txt"));

    link(QStringLiteral("Mir200/Envir/inside.txt"), root + QStringLiteral("/near.txt"));
    // Relative targets are taken from the link's own folder, so "../outside/secret.txt" from the
    // root leaves the root.
    link(QStringLiteral("../outside/secret.txt"), root + QStringLiteral("/far.txt"));
    // The target does not exist yet, but it lies outside, so it is still refused.
    link(outside + QStringLiteral("/not-yet.txt"), root + QStringLiteral("/dangling.txt"));
    // chain.txt leads through near2.txt to far.txt, so the whole chain is followed and refused
    // where it leaves.
    link(QStringLiteral("near2.txt"), root + QStringLiteral("/chain.txt"));
    link(QStringLiteral("far.txt"), root + QStringLiteral("/near2.txt"));
    // A link to itself never resolves and is refused with the same reason as a link that leads
    // out.
    link(QStringLiteral("loop.txt"), root + QStringLiteral("/loop.txt"));
    // From root/Mir200, "../../outside" reaches the outside folder; writing into it is refused,
    // though the name itself is not a file.
    link(QStringLiteral("../../outside"), root + QStringLiteral("/Mir200/Out"));
    link(QStringLiteral("Envir"), root + QStringLiteral("/Mir200/Envir2"));

    // The folder itself may be reached through a link: that is the user's choice.
    link(root, dir.filePath(QStringLiteral("via")));
    // The scope is made through the "via" link while every path below is given under the real
    // root, so both spellings must count as inside.
    const filework::WriteScope scope(dir.filePath(QStringLiteral("via")));

    const QString outsideLink = filework::LinkOutsideRefusal();
    struct Case {
        const char* name;
        QString file;    // refusal() for a file written there
        QString folder;  // folderRefusal() for files written into it
    } const cases[] = {
        {"plain.txt", {}, {}},
        {"missing.txt", {}, {}},
        {"locked.txt", filework::ReadOnlyRefusal(), {}},
        {"near.txt", {}, {}},
        {"far.txt", outsideLink, outsideLink},
        {"dangling.txt", outsideLink, outsideLink},
        {"chain.txt", outsideLink, outsideLink},
        {"loop.txt", outsideLink, outsideLink},
        {"Mir200/Out", {}, outsideLink},
        {"Mir200/Envir2", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = root + QLatin1Char('/') + QString::fromUtf8(c.name);
        // refusal is only checked for .txt names or where a file refusal is expected; the two
        // folder links are checked with folderRefusal alone.
        if (c.file != QString() || QString::fromUtf8(c.name).endsWith(QStringLiteral(".txt")))
            EXPECT_EQ(scope.refusal(path), c.file);
        EXPECT_EQ(scope.folderRefusal(path), c.folder);
    }

    EXPECT_TRUE(scope.contains(root + QStringLiteral("/Mir200/Envir/new/a.txt")));
    EXPECT_FALSE(scope.contains(root + QStringLiteral("/Mir200/Out/new/a.txt")));
    // The ".." leaves the root, even though the string starts with it.
    EXPECT_FALSE(scope.contains(root + QStringLiteral("/../outside/a.txt")));
    // "版本2" starts with the same characters as "版本" but is a sibling, so containment goes by whole
    // path parts.
    EXPECT_FALSE(scope.contains(dir.filePath(QStringLiteral("版本2/a.txt"))));
}

// The same refusals on a drive of Windows, where a read-only file is one with the attribute set.
TEST(WriteGuard, ReadOnlyFileIsRefusedAndWhatIsAroundItAllowed)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("版本"));
    QDir().mkpath(root + QStringLiteral("/Mir200"));
    writeBytes(root + QStringLiteral("/plain.txt"), "x");
    writeBytes(root + QStringLiteral("/locked.txt"), "x");
    makeReadOnly(root + QStringLiteral("/locked.txt"));
    // No links here, so this test also runs on Windows.
    const filework::WriteScope scope(root);

    EXPECT_EQ(scope.refusal(root + QStringLiteral("/locked.txt")), filework::ReadOnlyRefusal());
    for (const char* name : {"plain.txt", "missing.txt", "Mir200"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(scope.refusal(root + QLatin1Char('/') + QString::fromUtf8(name)), QString());
        EXPECT_EQ(scope.folderRefusal(root + QLatin1Char('/') + QString::fromUtf8(name)), QString());
    }
    EXPECT_TRUE(scope.contains(root + QStringLiteral("/Mir200/new/a.txt")));
    EXPECT_FALSE(scope.contains(root + QStringLiteral("/../a.txt")));
    EXPECT_FALSE(scope.contains(dir.filePath(QStringLiteral("版本2/a.txt"))));
    // Gives the write bit back so the temporary folder can be removed when dir goes away.
    QFile::setPermissions(root + QStringLiteral("/locked.txt"), QFile::ReadOwner | QFile::WriteOwner);
}
