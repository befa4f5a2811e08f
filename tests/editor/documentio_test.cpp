#include "common/atomicfile.h"
#include "editor/documentio.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString fixture(const char* name) { return QStringLiteral(KORVANE_TEST_DATA "/") + name; }

} // namespace

// Files are read and written back by the same path the editor uses; whatever the bytes, an
// unedited document must come back unchanged.
TEST(DocumentIo, ReadThenWriteGivesTheSameBytes)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"script fixture", readBytes(fixture("doc_script_gbk.txt"))},
        {"euro sign 0x80", "a\x80z\r\n"},
        {"byte GBK never uses", "\xff\xfe\r\n"},
        {"lead byte at the end", "abc\x81"},
        {"lead byte before a line end", "\x81\r\n\xd6\xd0"},
        {"bare LF and lone CR kept", "a\nb\rc\r\n"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("roundtrip.txt"));
        writeBytes(path, c.bytes);
        const documentio::LoadedFile loaded = documentio::Read(path);
        ASSERT_TRUE(loaded.readable) << c.name;
        EXPECT_FALSE(loaded.heldNul) << c.name;
        // Through the editor's own encoding, as a save does.
        const QString throughEditor = QString::fromUtf8(loaded.text.toUtf8());
        const QString copy = dir.filePath(QStringLiteral("copy.txt"));
        EXPECT_TRUE(documentio::Write(copy, throughEditor).ok()) << c.name;
        EXPECT_EQ(readBytes(copy), c.bytes) << c.name;
    }
    EXPECT_GT(readBytes(fixture("doc_script_gbk.txt")).size(), 2000);
}

TEST(DocumentIo, ReadStopsAtZeroByteAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nul.txt"));
    writeBytes(path, QByteArray("ab\r\n\xd6\xd0", 6) + QByteArray(1, '\0') + "tail");
    const documentio::LoadedFile loaded = documentio::Read(path);
    EXPECT_TRUE(loaded.readable);
    EXPECT_TRUE(loaded.heldNul);
    EXPECT_EQ(loaded.text, QString::fromUtf8("ab\r\n中"));

    const documentio::LoadedFile missing = documentio::Read(dir.filePath(QStringLiteral("none")));
    EXPECT_FALSE(missing.readable);
    EXPECT_TRUE(missing.text.isEmpty());
}

TEST(DocumentIo, LineNumbersCountEveryKindOfLineEnd)
{
    const struct {
        const char* name;
        const char* text;
        QList<qsizetype> indexes;
        QList<int> lines;
    } cases[] = {
        {"first line", "x", {0}, {1}},
        {"after CR LF", "a\r\nb\r\nx", {6}, {3}},
        {"CR LF counts once", "\r\n\r\nx", {4}, {3}},
        {"bare LF and lone CR", "a\nb\rx", {4}, {3}},
        {"two on one line merge", "ab\r\nxx", {4, 5}, {2}},
        {"given out of order", "x\r\nx\r\nx", {6, 0}, {1, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documentio::LineNumbers(QString::fromUtf8(c.text), c.indexes), c.lines) << c.name;
}

TEST(DocumentIo, LineEndIsTheOneTheTextUsesMost)
{
    using documentio::LineEnd;
    const struct {
        const char* name;
        const char* text;
        LineEnd expected;
    } cases[] = {
        {"no line end", "one line", LineEnd::CrLf},
        {"empty", "", LineEnd::CrLf},
        {"CR LF", "a\r\nb\r\n", LineEnd::CrLf},
        {"LF", "a\nb\nc", LineEnd::Lf},
        {"CR", "a\rb\r", LineEnd::Cr},
        {"CR LF is not one CR and one LF", "a\r\nb\r\nc\n", LineEnd::CrLf},
        {"mostly LF", "a\nb\nc\r\n", LineEnd::Lf},
        {"tie with CR LF", "a\nb\r\n", LineEnd::CrLf},
        {"tie of LF and CR", "a\nb\r", LineEnd::Lf},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documentio::LineEndOf(QString::fromUtf8(c.text)), c.expected) << c.name;
}

TEST(DocumentIo, UnencodableTextIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    writeBytes(path, "old");
    // U+1F600 needs a surrogate pair; Hangul is not in GBK either; 中 is.
    const QString text = QString::fromUtf8("中\r\nok\r\n笑😀\r\n한");
    const documentio::WriteResult r = documentio::Write(path, text);
    EXPECT_EQ(r.status, documentio::WriteResult::Status::Unencodable);
    EXPECT_EQ(r.badLines, (QList<int>{3, 4}));
    EXPECT_EQ(r.badCharacter, QString::fromUtf8("😀"));
    EXPECT_EQ(readBytes(path), QByteArray("old"));
}

TEST(DocumentIo, FailedWriteIsReportedWithAReason)
{
    QTemporaryDir dir;
    const documentio::WriteResult r =
        documentio::Write(dir.filePath(QStringLiteral("gone/a.txt")), QStringLiteral("x"));
    EXPECT_EQ(r.status, documentio::WriteResult::Status::Failed);
    EXPECT_FALSE(r.reason.isEmpty());
}

TEST(AtomicFile, ReplacesTheTargetKeepingItsPermissionsAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    writeBytes(path, "old contents");
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));

    EXPECT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(readBytes(path), QByteArray("new"));
    const int ownerGroupOther = 0x7077; // the "user" bits only repeat the owner's for us
    EXPECT_EQ(int(QFile::permissions(path)) & ownerGroupOther, int(perms) & ownerGroupOther);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a.txt")});
}

TEST(AtomicFile, WritesThroughASymbolicLink)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    writeBytes(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_TRUE(WriteFileAtomically(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), QByteArray("new"));
}
