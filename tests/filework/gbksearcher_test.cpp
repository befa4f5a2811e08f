#include "filework/gbksearcher.h"

#include "common/gbktext.h"

#include <gtest/gtest.h>

#include <random>

using filework::GbkLiteralSearcher;

namespace {

// The rule the searcher must follow, the slow way: the text cut at its first zero byte, every
// character boundary tried from the start. Without case, the one-byte letters of both sides are
// lower-cased first (AsciiLower leaves two-byte characters alone).
qsizetype reference(const QByteArray& text, const QByteArray& literal, qsizetype from,
                    bool ignoreCase)
{
    if (literal.isEmpty())
        return -1;
    const qsizetype zero = text.indexOf('\0');
    const QByteArray cut = zero < 0 ? text : text.left(zero);
    if (ignoreCase)
        return gbktext::IndexOf(gbktext::AsciiLower(cut), gbktext::AsciiLower(literal), from);
    return gbktext::IndexOf(cut, literal, from);
}

// Bytes a GBK script is made of, weighted towards the troublesome ones: lead bytes that are
// also trail bytes, trail bytes that are ASCII letters or equal the literal's bytes, 0x80,
// zero bytes and line breaks.
class TextMaker {
public:
    explicit TextMaker(unsigned seed) : m_rng(seed) {}

    QByteArray text(int chars, const QByteArray& alphabet)
    {
        QByteArray out;
        for (int i = 0; i < chars; ++i) {
            switch (pick(10)) {
            case 0: case 1: case 2:  // a two-byte character from the small alphabet
                out.append(char(0x80 + pick(3)));
                out.append(alphabet.at(pick(int(alphabet.size()))));
                break;
            case 3:  // any two-byte character
                out.append(char(0x81 + pick(0x7E)));
                out.append(char(0x40 + pick(0xBF)));
                break;
            case 4: out.append(char(pick(50) == 0 ? 0 : '\n')); break;
            default: out.append(alphabet.at(pick(int(alphabet.size())))); break;
            }
        }
        if (pick(4) == 0)
            out.append(char(0x80 + pick(0x7F)));  // a lone lead byte at the end
        return out;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

private:
    std::mt19937 m_rng;
};

} // namespace

TEST(GbkLiteralSearcher, AgreesWithTheReferenceOnRandomTexts)
{
    // Letters in both cases and high bytes, so literals hit trail bytes and one-byte letters.
    const QByteArray alphabet = QByteArray("aAbB\x80\x81\x82", 7);
    TextMaker maker(20261213);
    for (int round = 0; round < 20000; ++round) {
        const QByteArray text = maker.text(1 + maker.pick(40), alphabet);
        QByteArray literal;
        if (maker.pick(2) == 0 && text.size() > 2) {
            // A piece of the text itself, often starting or ending inside a character.
            const int start = maker.pick(int(text.size()) - 1);
            literal = text.mid(start, 1 + maker.pick(4));
        } else {
            literal = maker.text(1 + maker.pick(2), alphabet);
        }
        const bool ignoreCase = maker.pick(2) == 0;
        const qsizetype from = maker.pick(3) == 0 ? maker.pick(int(text.size()) + 1) : 0;
        const GbkLiteralSearcher searcher(literal, ignoreCase);
        const qsizetype expected = reference(text, literal, from, ignoreCase);
        ASSERT_EQ(searcher.indexIn(text, from), expected)
            << "text " << text.toHex().constData() << " literal " << literal.toHex().constData()
            << " from " << from << " ignoreCase " << ignoreCase;
        const qsizetype length = GbkLiteralSearcher::textLength(text.constData(), text.size());
        ASSERT_EQ(length, text.contains('\0') ? text.indexOf('\0') : text.size());
        ASSERT_EQ(searcher.indexInText(text.constData(), length, from), expected)
            << "text " << text.toHex().constData() << " literal " << literal.toHex().constData();
    }
}

// Every match left to right, the way replacing goes: after a match the walk goes on right
// after it, as from the start of a character.
QList<qsizetype> referenceMatches(const QByteArray& text, const QByteArray& literal, bool ignoreCase)
{
    // Aligned on a character start, the text's characters are the literal's, so folding the
    // piece on its own folds exactly its one-byte letters.
    const QByteArray l = ignoreCase ? gbktext::AsciiLower(literal) : literal;
    QList<qsizetype> out;
    for (qsizetype pos = 0; pos < text.size();) {
        const QByteArray piece = text.mid(pos, literal.size());
        if ((ignoreCase ? gbktext::AsciiLower(piece) : piece) == l) {
            out.append(pos);
            pos += l.size();
        } else {
            pos += gbktext::charLength(text, pos);
        }
    }
    return out;
}

// Going through a buffer match by match, each search starting where the last match ended.
TEST(GbkLiteralSearcher, EveryMatchOfATextInTurn)
{
    const QByteArray alphabet = QByteArray("aAbB\x80\x81\x82", 7);
    TextMaker maker(7);
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = maker.text(20 + maker.pick(200), alphabet);
        text.replace('\0', '\n');
        const QByteArray literal = maker.text(1 + maker.pick(2), alphabet).replace('\0', 'a');
        const bool ignoreCase = maker.pick(2) == 0;
        const GbkLiteralSearcher searcher(literal, ignoreCase);
        const QList<qsizetype> expected = referenceMatches(text, literal, ignoreCase);
        QList<qsizetype> got;
        for (qsizetype at = searcher.indexInText(text.constData(), text.size()); at >= 0;
             at = searcher.indexInText(text.constData(), text.size(), at + literal.size(), true))
            got.append(at);
        ASSERT_EQ(got, expected) << "text " << text.toHex().constData() << " literal "
                                 << literal.toHex().constData() << " ignoreCase " << ignoreCase;
    }
}

TEST(GbkLiteralSearcher, CharacterBoundariesAndTheEndOfTheText)
{
    const struct {
        const char* name;
        QByteArray text;
        QByteArray literal;
        bool ignoreCase;
        qsizetype expected;
    } cases[] = {
        // 0xB0 0x41 is one character; its trail byte "A" is not the letter A.
        {"trail byte equal to the literal", QByteArray("\xB0" "AA"), "A", false, 2},
        {"trail byte as the literal's first byte", QByteArray("\xB0" "ab" "ab"), "ab", false, 3},
        {"0x80 starts a two-byte character", QByteArray("\x80" "a" "a"), "a", false, 2},
        {"long run of two-byte characters, odd offset", QByteArray("\xB0\xA1\xB0\xA1\xB0"),
         QByteArray("\xA1\xB0"), false, -1},
        {"long run of two-byte characters, even offset", QByteArray("\xB0\xA1\xA1\xB0\xA1\xB0"),
         QByteArray("\xA1\xB0"), false, 2},
        {"text ends at its zero byte", QByteArray("ab\0ab", 5), "ab", false, 0},
        {"match after the zero byte", QByteArray("x\0ab", 4), "ab", false, -1},
        {"match running into the zero byte", QByteArray("xa\0b", 4), "ab", false, -1},
        {"lone lead byte at the end", QByteArray("ab\xB0"), QByteArray("\xB0"), false, 2},
        {"case folded on one-byte letters", "xQMANAGE", "qmanage", true, 1},
        {"trail bytes compare exactly without case", QByteArray("\xB0" "a" "\xB0" "A"),
         QByteArray("\xB0" "A"), true, 2},
        {"case kept when asked", "QManage", "qmanage", false, -1},
        {"empty literal never matches", "abc", "", false, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GbkLiteralSearcher(c.literal, c.ignoreCase).indexIn(c.text), c.expected)
            << c.name;
    }

    // Whether a match ends where a character does, so the next search may start there.
    EXPECT_TRUE(GbkLiteralSearcher(QByteArray("\xD3\xC2\xCA\xBF")).endsOnBoundary());
    EXPECT_TRUE(GbkLiteralSearcher(QByteArray("a\xB0" "A")).endsOnBoundary());
    EXPECT_FALSE(GbkLiteralSearcher(QByteArray("a\xB0")).endsOnBoundary());
    EXPECT_FALSE(GbkLiteralSearcher(QByteArray("\xB0\xA1\xB0")).endsOnBoundary());
}

TEST(GbkLiteralSearcher, LongTextsOfTwoByteCharactersStayLinear)
{
    // Millions of two-byte characters with candidates everywhere: the boundary walk must
    // not start over from the beginning for each one.
    QByteArray text;
    for (int i = 0; i < 2'000'000; ++i)
        text.append("\xB0\xA1");
    text.append("\xA1\xB0" "x");
    const QByteArray literal("\xA1\xB0" "x");
    EXPECT_EQ(GbkLiteralSearcher(literal).indexIn(text), text.size() - 3);
    EXPECT_EQ(GbkLiteralSearcher(QByteArray("\xA1\xB0\xA1")).indexIn(text), -1);
}
