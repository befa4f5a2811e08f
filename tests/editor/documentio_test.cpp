/*
 * Checks how the editor reads and writes GBK script files: bytes read and written back unchanged,
 * reads that stop at a zero byte, line numbers for character indexes, the line end a text uses
 * most, reading to UTF-8 in pieces after a single size estimate, refusal of text GBK cannot hold,
 * and atomic replacement of a file. The kWriters table sends every save check through both Write
 * and WriteUtf8, which must agree on each text. fixture() finds the sample script in the test data
 * directory set at compile time.
 */
#include "common/atomicfile.h"
#include "common/gbk.h"
#include "editor/documentio.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QString fixture(const char* name) { return QStringLiteral(KORVANE_TEST_DATA "/") + name; }

// The two ways a text is saved: a QString encoded whole, and the editor's UTF-8 encoded and
// written a piece at a time. Whatever the text, both must give the same result.
using Writer = documentio::WriteResult (*)(const QString& path, const QString& text);
// Captureless lambdas convert to the Writer function pointer. The UTF-8 writer gets text.toUtf8(),
// the form the editor holds.
const struct {
    const char* name;
    Writer write;
} kWriters[] = {
    {"whole text", [](const QString& path, const QString& text) { return documentio::Write(path, text); }},
    {"UTF-8 in pieces",
     [](const QString& path, const QString& text) { return documentio::WriteUtf8(path, text.toUtf8()); }},
};

// A text of several write pieces whose cuts fall inside characters of three UTF-8 bytes.
QByteArray manyPieces(const QByteArray& gbk)
{
    QByteArray out = "x";
    // Appends the whole GBK block until the text reaches three times kReadPieceBytes, so reading
    // and writing it takes at least three pieces.
    while (out.size() < 3 * documentio::kReadPieceBytes)
        out += gbk;
    return out;
}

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
        {"many pieces, stray bytes among the characters",
         manyPieces(readBytes(fixture("doc_script_gbk.txt")) + "\x80\xff\x81")},
    };
    // Every case is written, read back and saved again through both writers to a second file.
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("roundtrip.txt"));
        writeBytes(path, c.bytes);
        const documentio::LoadedFile loaded = documentio::Read(path);
        ASSERT_TRUE(loaded.readable) << c.name;
        EXPECT_FALSE(loaded.heldNul) << c.name;
        // Through the editor's own encoding, as a save does.
        const QString throughEditor = QString::fromUtf8(loaded.text.toUtf8());
        for (const auto& writer : kWriters) {
            const QString copy = dir.filePath(QStringLiteral("copy.txt"));
            EXPECT_TRUE(writer.write(copy, throughEditor).ok()) << c.name << ", " << writer.name;
            // The copy must equal the original byte for byte, including the euro byte 0x80, bytes
            // GBK never uses, a lead byte at the end and line ends of every kind.
            EXPECT_TRUE(readBytes(copy) == c.bytes) << c.name << ", " << writer.name;
        }
    }
    // Makes sure the fixture is large enough to mean something, more than 2000 bytes.
    EXPECT_GT(readBytes(fixture("doc_script_gbk.txt")).size(), 2000);
}

TEST(DocumentIo, ReadStopsAtZeroByteAndSaysSo)
{
    QTemporaryDir dir;
    // Not "nul.txt": that name is a device on Windows.
    const QString path = dir.filePath(QStringLiteral("nulbyte.txt"));
    // Four ASCII bytes, the GBK bytes of 中, a zero byte, then "tail".
    writeBytes(path, QByteArray("ab\r\n\xd6\xd0", 6) + QByteArray(1, '\0') + "tail");
    const documentio::LoadedFile loaded = documentio::Read(path);
    EXPECT_TRUE(loaded.readable);
    EXPECT_TRUE(loaded.heldNul);
    // The text ends before the zero byte, "tail" is dropped, and heldNul reports the cut.
    EXPECT_EQ(loaded.text, QString::fromUtf8("ab\r\n中"));

    // A file that does not exist gives readable false and an empty text.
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
    for (const auto& c : cases) {
        // The most used ending wins: "a\r\nb\r\nc\n" has two CR LF to one LF, so CrLf. A text with
        // no line end gives CrLf. A tie of CR LF with LF gives CrLf, and a tie of LF with CR gives
        // Lf.
        EXPECT_EQ(documentio::LineEndOf(QString::fromUtf8(c.text)), c.expected) << c.name;
        // A file is counted piece by piece as it is read: a CR LF may be cut in two.
        const qsizetype size = qsizetype(strlen(c.text));
        // Every cut from 0 to size is tried, including one between \r and \n, so the counter must
        // carry a trailing CR into the next add to count one CR LF instead of a CR and an LF.
        for (qsizetype cut = 0; cut <= size; ++cut) {
            documentio::LineEndCounter counter;
            counter.add(c.text, cut);
            counter.add(c.text + cut, size - cut);
            EXPECT_EQ(counter.result(), c.expected) << c.name << ", cut at " << cut;
        }
    }
}

// A file goes to the editor in pieces of whole characters, after one estimate of its size:
// whatever the piece size, the pieces make the text the whole file decodes to.
TEST(DocumentIo, ReadsInPiecesWhatTheWholeFileDecodesTo)
{
    QTemporaryDir dir;
    const QByteArray script = readBytes(fixture("doc_script_gbk.txt"));
    const struct {
        const char* name;
        QByteArray bytes;
        bool wellFormed;  // the estimate covers the text
    } cases[] = {
        {"script fixture", script, true},
        {"no cut point for a long way", gbk::lit("中").repeated(700) + "\r\n" + gbk::lit("文"), true},
        {"trail byte 0x40 after a cut", gbk::lit("這這:這\r\n這"), true},
        {"CR LF across pieces", "a\r\nb\r\nc\r\nd\ne", true},
        {"lead byte at the end", "abc\r\n\x81", false},
        {"stray bytes", "\xff\x80\xaa\xa1 \x81\r\n\xd6", false},
        {"zero byte", QByteArray("ab\r\n\xd6\xd0", 6) + QByteArray(1, '\0') + "tail\r\n", true},
        {"empty", "", true},
    };
    const QString path = dir.filePath(QStringLiteral("pieces.txt"));
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        // Expected text: the bytes before the first zero byte, decoded from GBK to UTF-8.
        const qsizetype nul = c.bytes.indexOf('\0');
        const QByteArray text = gbk::toUtf8(nul < 0 ? c.bytes : c.bytes.left(nul));
        // Pieces of 1, 2 and 3 bytes are smaller than many characters; 1 << 20 takes these files
        // whole.
        for (qsizetype pieceBytes : {1, 2, 3, 7, 64, 1 << 20}) {
            QList<qsizetype> reserved;
            QByteArray got;
            bool piecesWhole = true;
            const documentio::ReadReport report = documentio::ReadUtf8(
                path,
                {[&](qsizetype bytes) {
                     // The reserve callback must come before any text arrives.
                     EXPECT_TRUE(got.isEmpty()) << "reserved after the text began";
                     reserved << bytes;
                 },
                 [&](const char* utf8, qsizetype size) {
                     const QByteArray piece(utf8, size);
                     // A piece that comes back unchanged after fromUtf8 and toUtf8 holds only
                     // whole UTF-8 characters, so no character is cut between pieces.
                     piecesWhole = piecesWhole && QString::fromUtf8(piece).toUtf8() == piece;
                     got += piece;
                 }},
                pieceBytes);
            const QString at = QStringLiteral("%1, pieces of %2").arg(QLatin1String(c.name)).arg(pieceBytes);
            ASSERT_TRUE(report.readable) << qPrintable(at);
            EXPECT_EQ(got, text) << qPrintable(at);
            EXPECT_TRUE(piecesWhole) << qPrintable(at);
            EXPECT_EQ(report.heldNul, nul >= 0) << qPrintable(at);
            // The line end reported while reading equals LineEndOf of the decoded text.
            EXPECT_EQ(report.lineEnd, documentio::LineEndOf(QString::fromUtf8(text))) << qPrintable(at);
            // Exactly one reservation. Only for well-formed bytes must it cover the text's UTF-8
            // size; for the others only the single call is checked.
            ASSERT_EQ(reserved.size(), 1) << qPrintable(at);
            if (c.wellFormed)
                EXPECT_GE(reserved.first(), text.size()) << qPrintable(at);
        }
    }

    int calls = 0;
    // With the piece size left out, a missing file must not reach either callback.
    const documentio::ReadReport missing = documentio::ReadUtf8(
        dir.filePath(QStringLiteral("none")),
        {[&](qsizetype) { ++calls; }, [&](const char*, qsizetype) { ++calls; }});
    EXPECT_FALSE(missing.readable);
    EXPECT_EQ(calls, 0);
}

// A refused text gives Unencodable, the 1-based lines holding characters GBK lacks and the first
// such character, here 😀. The file keeps "old", and no other file is left in the folder.
TEST(DocumentIo, UnencodableTextIsRefusedAndNothingIsWritten)
{
    // U+1F600 needs a surrogate pair; Hangul is not in GBK either; 中 is.
    const QString small = QString::fromUtf8("中\r\nok\r\n笑😀\r\n한");
    // The same after pieces that encode well: what went to disk before is thrown away.
    const QString lines = QString::fromUtf8("中文\r\n").repeated(int(documentio::kReadPieceBytes));
    const struct {
        const char* name;
        QString text;
        QList<int> badLines;
    } cases[] = {
        {"short text", small, {3, 4}},
        {"in a later piece", lines + small, {int(documentio::kReadPieceBytes) + 3, int(documentio::kReadPieceBytes) + 4}},
    };
    for (const auto& c : cases) {
        for (const auto& writer : kWriters) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("a.txt"));
            writeBytes(path, "old");
            const documentio::WriteResult r = writer.write(path, c.text);
            EXPECT_EQ(r.status, documentio::WriteResult::Status::Unencodable) << c.name << ", " << writer.name;
            EXPECT_EQ(r.badLines, c.badLines) << c.name << ", " << writer.name;
            EXPECT_EQ(r.badCharacter, QString::fromUtf8("😀")) << c.name << ", " << writer.name;
            EXPECT_EQ(readBytes(path), QByteArray("old")) << c.name << ", " << writer.name;
            // Hidden entries are listed too, so a temporary file left behind, hidden or not, would
            // show here.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"})
                << c.name << ", " << writer.name;
        }
    }
}

TEST(DocumentIo, FailedWriteIsReportedWithAReason)
{
    for (const auto& writer : kWriters) {
        QTemporaryDir dir;
        // The folder "gone" does not exist, so the write cannot open the file; the result must
        // carry a non-empty reason.
        const documentio::WriteResult r = writer.write(dir.filePath(QStringLiteral("gone/a.txt")), QStringLiteral("x"));
        EXPECT_EQ(r.status, documentio::WriteResult::Status::Failed) << writer.name;
        EXPECT_FALSE(r.reason.isEmpty()) << writer.name;
        // A character GBK lacks is what is said first, where the file cannot be written either.
        const documentio::WriteResult both =
            writer.write(dir.filePath(QStringLiteral("gone/a.txt")), QString::fromUtf8("한"));
        // Encoding is checked before the write, so a character GBK lacks gives Unencodable, not
        // Failed.
        EXPECT_EQ(both.status, documentio::WriteResult::Status::Unencodable) << writer.name;
    }
}

// Bytes that are no UTF-8 (the editor can hold them) are refused as Write refuses them, never
// written as something else.
TEST(DocumentIo, TextThatIsNoUtf8IsRefusedLikeTheWholeText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // The three inputs: a three-byte sequence cut at the end, lone continuation bytes, and a cut
    // sequence after more than one write piece.
    for (const QByteArray& utf8 : {QByteArray("ok\r\n\xe4\xb8"), QByteArray("\x80\x80\x80\x80x"),
                                   QByteArray(documentio::kReadPieceBytes + 10, 'a') + "\xe4\xb8"}) {
        writeBytes(path, "old");
        const documentio::WriteResult pieces = documentio::WriteUtf8(path, utf8);
        const documentio::WriteResult whole = documentio::Write(path, QString::fromUtf8(utf8));
        EXPECT_EQ(pieces.status, documentio::WriteResult::Status::Unencodable);
        // The piece writer must name the same lines and character as Write does for
        // QString::fromUtf8 of the same bytes.
        EXPECT_EQ(pieces.badLines, whole.badLines);
        EXPECT_EQ(pieces.badCharacter, whole.badCharacter);
        EXPECT_EQ(readBytes(path), QByteArray("old"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
    }
}

TEST(AtomicFile, ReplacesTheTargetKeepingItsPermissionsAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    writeBytes(path, "old contents");
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));

    // The old contents are fully replaced by the new bytes.
    EXPECT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(readBytes(path), QByteArray("new"));
#ifndef Q_OS_WIN  // Windows keeps no modes, only a read-only attribute
    // 0x7077 keeps the owner, group and other bits of QFile::Permissions and drops the 0x0700 user
    // bits.
    const int ownerGroupOther = 0x7077; // the "user" bits only repeat the owner's for us
    EXPECT_EQ(int(QFile::permissions(path)) & ownerGroupOther, int(perms) & ownerGroupOther);
#endif
    // Only the target remains in the folder; the temporary file is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a.txt")});
}

TEST(AtomicFile, WritesThroughASymbolicLink)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "symbolic links: Windows lets only administrators make them";
#endif
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    writeBytes(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_TRUE(WriteFileAtomically(link, "new"));
    // The link is still a link, and the new bytes land in the file it points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), QByteArray("new"));
}
