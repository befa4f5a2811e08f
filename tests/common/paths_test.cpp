// Version paths written the Windows way ("D:\Mirserver", a drive root, a share) joined with
// relative paths written with "\": the same Qt form on every system, and on the system where
// they are real (Windows, under Wine in CI) they name what exists.
#include "common/paths.h"

#include "support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Paths, WindowsVersionPathsJoinTheSameEverywhere)
{
    const struct {
        const char* folder;
        const char* relative;
        const char* joined;
    } cases[] = {
        {"D:\\Mirserver", "\\Mir200\\Envir\\MonGen.txt", "D:/Mirserver/Mir200/Envir/MonGen.txt"},
        {"D:\\Mirserver\\", "Mir200\\Envir", "D:/Mirserver/Mir200/Envir"},
        {"D:\\", "Mir200", "D:/Mir200"},                      // a drive root chosen as the version
        {"D:", "Mir200", "D:/Mir200"},                        // ... without its backslash
        {"\\\\server\\share\\Mirserver", "\\Mir200", "//server/share/Mirserver/Mir200"},
        {"/srv/版本", "\\Mir200\\说明.txt", "/srv/版本/Mir200/说明.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::join(QString::fromUtf8(c.folder), QString::fromUtf8(c.relative)),
                  QString::fromUtf8(c.joined))
            << c.folder << " + " << c.relative;
    }
    EXPECT_EQ(paths::windowsStyle(QStringLiteral("D:/Mirserver/Mir200")), QStringLiteral("D:\\Mirserver\\Mir200"));
}

// A path written in another letter case finds the file and comes back spelt as on disk, and a
// missing rest keeps the spelling given, in folders with Chinese names.
TEST(Paths, ResolvedAsSpeltOnDisk)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("传奇版本"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Mir200/Envir")));
    writeBytes(root + QStringLiteral("/Mir200/Envir/MonGen.txt"), "x");

    const QString written = paths::join(root, QStringLiteral("\\MIR200\\envir\\mongen.TXT"));
    EXPECT_EQ(paths::resolveExisting(written), root + QStringLiteral("/Mir200/Envir/MonGen.txt"));
    EXPECT_EQ(paths::resolveExisting(paths::join(root, QStringLiteral("\\Mir200\\none.txt"))), QString());
    EXPECT_EQ(paths::resolveExistingPrefix(paths::join(root, QStringLiteral("\\mir200\\新建\\a.txt"))),
              root + QStringLiteral("/Mir200/新建/a.txt"));
}
