// GBK straight to the editor's UTF-8: the same text as decoding to QString first (stray bytes
// included), pieces cut where wholeCharacters() says decode to the same text as the whole, and
// the size estimate a file is loaded with.
#include "common/gbk.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QByteArray viaQString(const QByteArray& bytes) { return gbk::decode(bytes).toUtf8(); }

QByteArray fixture()
{
    QFile f(QStringLiteral(KORVANE_TEST_DATA "/doc_script_gbk.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes a damaged or hand-edited script can hold, weighted towards the interesting ones.
QByteArray randomBytes(QRandomGenerator& random, qsizetype size)
{
    static const char kPool[] = "\x81\xa1\xd6\xd0\xdf\x40\xfe\xff\x80\x7f\x3f\x40\x0d\x0a a@\\";
    QByteArray out(size, Qt::Uninitialized);
    for (char& c : out)
        c = random.bounded(3) == 0 ? char(random.bounded(256))
                                   : kPool[random.bounded(int(sizeof kPool) - 1)];
    return out;
}

// Every lead byte with every trail byte, each pair after a line feed so that it really is
// read as a pair, and a lone lead byte at the very end.
QByteArray everyPair()
{
    QByteArray out;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            if (lead == 0 || trail == 0)
                continue;
            out += '\n';
            out += char(lead);
            out += char(trail);
        }
    }
    out += '\x81';
    return out;
}

// A well-formed script with stray bytes dropped in here and there: runs of plain text and of
// characters, broken off where a byte does not decode and taken up again after it.
QByteArray sprinkled(QByteArray bytes, QRandomGenerator& random)
{
    static const char kStray[] = "\x80\xff\x81\xa1\x7f\xfe";
    for (int i = 0; i < 300 && !bytes.isEmpty(); ++i)
        bytes.insert(random.bounded(bytes.size()), kStray[random.bounded(int(sizeof kStray) - 1)]);
    return bytes;
}

} // namespace

TEST(GbkUtf8, GivesWhatDecodingToTextGives)
{
    QRandomGenerator random(17);
    QList<QByteArray> inputs = {everyPair(), fixture(), "", "abc", "\x81", "a\x80z", "\xaa\xa1\xff",
                                "\xd6\xd0\xce\xc4\r\n\xdf\x40\xd1\x62"};
    for (int i = 0; i < 200; ++i)
        inputs << randomBytes(random, random.bounded(1, 400));
    // Long enough for the table: a script with stray bytes, and random bytes.
    for (int i = 0; i < 5; ++i) {
        inputs << sprinkled(fixture().repeated(2 + gbk::kTableDecodeFrom / fixture().size()), random);
        inputs << randomBytes(random, gbk::kTableDecodeFrom + random.bounded(4000));
    }
    ASSERT_GT(inputs[1].size(), 2000);
    for (const QByteArray& bytes : inputs) {
        const QByteArray utf8 = gbk::toUtf8(bytes);
        ASSERT_EQ(utf8, viaQString(bytes)) << bytes.toHex().left(200).constData();
        ASSERT_EQ(gbk::fromUtf8(utf8), bytes) << bytes.toHex().left(200).constData();
        // Straight back: every decoded text has a GBK form, stray bytes as their escapes.
        QByteArray back = "old";
        ASSERT_TRUE(gbk::fromUtf8Exact(utf8, back)) << bytes.toHex().left(200).constData();
        ASSERT_EQ(back, bytes) << bytes.toHex().left(200).constData();
    }
}

TEST(GbkUtf8, PiecesCutAfterWholeCharactersDecodeAsTheWhole)
{
    QRandomGenerator random(5);
    QList<QByteArray> inputs = {fixture().left(3000), "\xd6\xd0\xdf\x40:\xd6\xd0\xdf\x40\x81",
                                "\x81\n\x81\r\n\xd6"};
    for (int i = 0; i < 100; ++i)
        inputs << randomBytes(random, random.bounded(1, 200));
    for (const QByteArray& bytes : inputs) {
        const QByteArray whole = gbk::toUtf8(bytes);
        // Cut wherever the file reader could: the whole characters of every start of the text.
        for (qsizetype end = 0; end <= bytes.size(); ++end) {
            const qsizetype cut = gbk::wholeCharacters(bytes.constData(), end);
            ASSERT_LE(cut, end);
            QByteArray first, second;
            gbk::toUtf8(bytes.constData(), cut, first);
            gbk::toUtf8(bytes.constData() + cut, bytes.size() - cut, second);
            ASSERT_EQ(first + second, whole)
                << "cut at " << cut << " of " << bytes.toHex().left(200).constData();
        }
    }
    EXPECT_EQ(gbk::wholeCharacters("\xd6\xd0\xdf\x40", 4), 0); // '@' (0x40) can be a trail byte
    EXPECT_EQ(gbk::wholeCharacters("ab?\xd6\xd0", 5), 3);
}

TEST(GbkUtf8, StraightEncodingRefusesWhatGbkCannotHold)
{
    const struct {
        const char* name;
        QByteArray utf8;
    } refused[] = {
        {"Hangul", QByteArray("ok \xed\x95\x9c")},
        {"a character beyond U+FFFF", QByteArray("\xf0\x9f\x98\x80 ok")},
        {"a byte that is no UTF-8", QByteArray("ab\x80")},
        {"a character cut at the end", QByteArray("\xe4\xb8")},
        {"an escape cut at the end", QByteArray("a\xef\x9e")},
        {"a private character next to the escapes", QByteArray("\xef\x9d\xbf")},  // U+F77F
    };
    for (const auto& c : refused) {
        QByteArray out;
        EXPECT_FALSE(gbk::fromUtf8Exact(c.utf8, out)) << c.name;
    }
    QByteArray out;
    EXPECT_TRUE(gbk::fromUtf8Exact(QByteArray(""), out));
    EXPECT_TRUE(out.isEmpty());
}

TEST(GbkUtf8, BufferIsReusedAndReplaced)
{
    QByteArray out;
    gbk::toUtf8("\xd6\xd0\xce\xc4", 4, out);
    EXPECT_EQ(out, QByteArray("中文"));
    const qsizetype capacity = out.capacity();
    gbk::toUtf8("ab", 2, out);
    EXPECT_EQ(out, QByteArray("ab"));
    EXPECT_EQ(out.capacity(), capacity);
    gbk::toUtf8("", 0, out);
    EXPECT_TRUE(out.isEmpty());
}

// The load allocates what the sizer says once; for well-formed text that must be enough, and
// not much more than needed.
TEST(GbkUtf8, SizerIsExactOrAboveForWellFormedText)
{
    const struct {
        const char* name;
        QByteArray bytes;
        qsizetype overBy;  // how much the figure may exceed the real size
    } cases[] = {
        {"ASCII", "GIVE 1\r\n", 0},
        {"GB2312 characters", gbk::lit("欢迎来到比奇城，勇士！"), 0},
        {"trail bytes below 0x80 (這裝)", gbk::lit("這裝備這"), 0},
        {"character before a letter", gbk::lit("金条A"), 1},
        {"character before a backslash", gbk::lit("吧！\\\r\n"), 1},
        {"characters below U+0800 (×·ā)", gbk::lit("×·ā"), 3},
        {"script fixture", fixture(), fixture().size() / 20},
    };
    for (const auto& c : cases) {
        const qsizetype real = gbk::toUtf8(c.bytes).size();
        gbk::Utf8Sizer whole;
        whole.add(c.bytes.constData(), c.bytes.size());
        EXPECT_GE(whole.size(), real) << c.name;
        EXPECT_LE(whole.size(), real + c.overBy) << c.name;
        // Read in pieces, a character cut in two included: the same figure.
        for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
            gbk::Utf8Sizer pieces;
            pieces.add(c.bytes.constData(), cut);
            pieces.add(c.bytes.constData() + cut, c.bytes.size() - cut);
            ASSERT_EQ(pieces.size(), whole.size()) << c.name << ", cut at " << cut;
        }
    }
}
