#include "common/gbk.h"
#include "common/gbktext.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

struct SplitCase {
    const char* name;
    QByteArray text;
    QByteArray separator;
    QList<QByteArray> pieces;
};

TEST(SplitText, Table)
{
    const QList<SplitCase> cases = {
        {"empty text", "", "\r\n", {}},
        {"no separator", "abc", "\r\n", {"abc"}},
        {"trailing separator gives no empty piece", "a\r\nb\r\n", "\r\n", {"a", "b"}},
        {"two separators give an empty piece", "a\r\n\r\nb", "\r\n", {"a", "", "b"}},
        {"leading separator", "\r\na", "\r\n", {"", "a"}},
        {"only a separator", "\r\n", "\r\n", {""}},
        {"bare LF is not a line end", "a\nb", "\r\n", {"a\nb"}},
        {"separator equal to text", "=", "=", {""}},
        {"a=b=c", "a=b=c", "=", {"a", "b", "c"}},
        // 臁 is 0xC5 0x5C in GBK: its trail byte is a backslash and must not split.
        {"trail byte never matches", g("臁x\\y"), "\\", {g("臁x"), "y"}},
        // 0x80 (the euro sign in code page 936) is a lead byte like any byte above it.
        {"0x80 starts a two-byte character", QByteArray("\x80\\x\\y"), "\\", {QByteArray("\x80\\x"), "y"}},
        // 中 is 0xD6 0xD0; 兄 is 0xD0 0xD6. "中中" holds 0xD0 0xD6 across the boundary.
        {"one Chinese separator never matches half of two", g("中中兄"), g("兄"), {g("中中")}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(gbktext::SplitText(c.text, c.separator), c.pieces) << c.name;
}

TEST(ReplaceAll, LeftToRightWithoutOverlap)
{
    EXPECT_EQ(gbktext::ReplaceAll("aaaa", "aa", "b"), QByteArray("bb"));
    EXPECT_EQ(gbktext::ReplaceAll("aaa", "aa", "b"), QByteArray("ba"));
    EXPECT_EQ(gbktext::ReplaceAll("abc", "", "x"), QByteArray("abc"));
    EXPECT_EQ(gbktext::ReplaceAll(g("臁\\\\"), "\\\\", "\\"), g("臁\\"));
    int count = 0;
    EXPECT_EQ(gbktext::ReplaceAllIgnoreCase(g("abc ABC Abc 中文"), "abc", "x", &count),
              g("x x x 中文"));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(gbktext::AsciiUpper(g("give 物品")), g("GIVE 物品"));
    EXPECT_EQ(gbktext::AsciiLower(g("GIVE 物品")), g("give 物品"));
}

// The replacement a character at a time, as it reads: the reference the fast one must agree
// with on any bytes.
QByteArray replaceReference(const QByteArray& text, const QByteArray& from, const QByteArray& to,
                            bool ignoreCase, int* count)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    QByteArray out;
    *count = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        bool match = !from.isEmpty() && pos + from.size() <= text.size();
        for (qsizetype i = 0; match && i < from.size(); ++i)
            match = ignoreCase ? lower(text[pos + i]) == lower(from[i]) : text[pos + i] == from[i];
        if (match) {
            out += to;
            pos += from.size();
            ++*count;
            continue;
        }
        const qsizetype len = gbktext::charLength(text, pos);
        out += text.mid(pos, len);
        pos += len;
    }
    return out;
}

TEST(ReplaceAll, AgreesWithACharacterAtATimeOnAnyBytes)
{
    // Letters, letters as trail bytes (0x81 0x41), lead bytes, a lead byte at the end.
    static const char kPool[] = "aAbB\x81\x41\x61\xd6\xd0\xc5\x5c\\ \r\n";
    std::mt19937 random(11);
    const auto some = [&](int most) {
        QByteArray out;
        const int size = int(random() % unsigned(most + 1));
        for (int i = 0; i < size; ++i)
            out += kPool[random() % (sizeof kPool - 1)];
        return out;
    };
    for (int round = 0; round < 3000; ++round) {
        const QByteArray text = some(60), from = some(3), to = some(3);
        for (const bool ignoreCase : {false, true}) {
            int count = -1, expectedCount = -1;
            const QByteArray expected = replaceReference(text, from, to, ignoreCase, &expectedCount);
            const QByteArray got = ignoreCase ? gbktext::ReplaceAllIgnoreCase(text, from, to, &count)
                                              : gbktext::ReplaceAll(text, from, to, &count);
            ASSERT_EQ(got, expected) << text.toHex().constData() << " / " << from.toHex().constData();
            ASSERT_EQ(count, expectedCount);
        }
    }
}

TEST(Gbk, RoundTripKeepsEveryByte)
{
    QByteArray bytes;
    bytes += g("中文 \x80 ");         // U+20AC is 0x80 in GBK
    bytes += QByteArray("\xAA\xA1");  // user-defined area: not decodable, kept as escapes
    bytes += QByteArray("\xFF\r\n");
    const QString text = gbk::decode(bytes);
    EXPECT_EQ(gbk::encode(text), bytes);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("中文")));
}

TEST(Gbk, ReportsWhatGbkCannotHold)
{
    QList<qsizetype> bad;
    const QByteArray out = gbk::encode(QString::fromUtf8("a😀b한"), &bad);
    EXPECT_EQ(bad, (QList<qsizetype>{1, 4}));
    EXPECT_EQ(out, QByteArray("a?b?"));
    EXPECT_EQ(gbk::decodeUntilNul(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
}

} // namespace
