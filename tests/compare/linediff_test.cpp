// The line compare: shortest edits checked against a plain LCS table on random inputs, the
// ignore options, marks inside changed GBK lines, reading GBK and UTF-8 files, and the unified
// diff of `korvane-cli diff`.
#include "support/clirun.h"
#include "common/gbk.h"
#include "compare/comparetext.h"
#include "compare/linediff.h"
#include "support/testfiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace compare;

namespace {

int lcsLength(const QStringList& a, const QStringList& b)
{
    std::vector<std::vector<int>> t(size_t(a.size() + 1), std::vector<int>(size_t(b.size() + 1), 0));
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            t[size_t(i)][size_t(j)] = a[i] == b[j] ? t[size_t(i + 1)][size_t(j + 1)] + 1
                                                   : std::max(t[size_t(i + 1)][size_t(j)], t[size_t(i)][size_t(j + 1)]);
    return t[0][0];
}

// Replays the hunks on `left`; the result must be `right`.
QStringList apply(const QStringList& left, const QStringList& right, const QList<DiffHunk>& hunks)
{
    QStringList out;
    int i = 0;
    for (const DiffHunk& h : hunks) {
        while (i < h.leftStart)
            out << left[i++];
        i += h.leftCount;
        out << right.mid(h.rightStart, h.rightCount);
    }
    while (i < left.size())
        out << left[i++];
    return out;
}

TEST(LineDiff, ShortestEditOnRandomInputsAgreesWithAnLcsTable)
{
    QRandomGenerator rng(30);
    for (int round = 0; round < 400; ++round) {
        QStringList a, b;
        const int alphabet = 1 + int(rng.bounded(6));
        for (int n = int(rng.bounded(40)); n > 0; --n)
            a << QString::number(rng.bounded(alphabet));
        for (int n = int(rng.bounded(40)); n > 0; --n)
            b << QString::number(rng.bounded(alphabet));
        if (round % 3 == 0) {  // mostly alike, as two versions of a script are
            b = a;
            for (int n = int(rng.bounded(4)); n > 0 && !b.isEmpty(); --n)
                b[rng.bounded(int(b.size()))] = QStringLiteral("x");
        }
        const QList<DiffHunk> hunks = DiffLines(a, b);
        ASSERT_EQ(apply(a, b, hunks), b) << round;
        int removed = 0, added = 0;
        for (const DiffHunk& h : hunks) {
            removed += h.leftCount;
            added += h.rightCount;
        }
        // The byte path of the command line gives the very same hunks.
        QList<QByteArray> ab, bb;
        for (const QString& line : a)
            ab << line.toUtf8();
        for (const QString& line : b)
            bb << line.toUtf8();
        ASSERT_EQ(DiffByteLines(QList<QByteArrayView>(ab.begin(), ab.end()), QList<QByteArrayView>(bb.begin(), bb.end())),
                  hunks) << round;
        const int lcs = lcsLength(a, b);
        ASSERT_EQ(removed, int(a.size()) - lcs) << round;
        ASSERT_EQ(added, int(b.size()) - lcs) << round;
    }
}

TEST(LineDiff, IgnoreOptionsAndMixedLineEnds)
{
    const QStringList left = SplitCompareLines(QStringLiteral("a\r\nB  \r\nc\nd\t\n"));
    const QStringList right = SplitCompareLines(QStringLiteral("a\nb\r\nc\r\nd\n"));
    struct Case {
        LineDiffOptions options;
        QList<DiffHunk> expected;
    };
    const QList<Case> cases = {
        {{}, {{0, 4, 0, 4}}},
        {{false, false, true}, {{1, 1, 1, 1}, {3, 1, 3, 1}}},
        {{true, false, true}, {{1, 1, 1, 1}}},
        {{true, true, true}, {}},
        // Blanks before a CR go, the CR stays unless line ends are ignored too.
        {{true, true, false}, {{0, 1, 0, 1}, {2, 1, 2, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiffLines(left, right, c.options), c.expected)
            << c.options.ignoreTrailingBlanks << c.options.ignoreCase << c.options.ignoreLineEnds;
    }
    EXPECT_TRUE(DiffLines(left, left).isEmpty());
}

TEST(LineDiff, ChangedCharactersCoverWholeGbkCharacters)
{
    // 好 (BA C3) and 河 (BA D3) share their lead byte: a byte compare would mark only the trail.
    const QString left = gbk::decode(QByteArray("#SAY\xC4\xE3\xBA\xC3 [1]"));
    const QString right = gbk::decode(QByteArray("#SAY\xC4\xE3\xBA\xD3 [2]"));
    QList<CharRange> l, r;
    DiffChars(left, right, {}, &l, &r);
    EXPECT_EQ(l, (QList<CharRange>{{5, 1}, {8, 1}}));
    EXPECT_EQ(r, (QList<CharRange>{{5, 1}, {8, 1}}));
    DiffChars(QStringLiteral("Give Gold"), QStringLiteral("give gold 10"), {false, true, false}, &l, &r);
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(r, (QList<CharRange>{{9, 3}}));
}

TEST(CompareTextFile, ReadsGbkAndUtf8WithAMark)
{
    const CompareText g = DecodeCompareText(QByteArray("\xC4\xE3\xBA\xC3\r\nx"));
    EXPECT_EQ(g.lines, (QStringList{QString::fromUtf8("你好\r"), QStringLiteral("x")}));
    EXPECT_FALSE(g.endsWithNewline);
    EXPECT_FALSE(g.utf8);
    const CompareText u = DecodeCompareText(QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("你好\n").toUtf8());
    EXPECT_TRUE(u.utf8);
    EXPECT_EQ(u.lines, QStringList{QString::fromUtf8("你好")});
    // A mark followed by bytes that are no UTF-8 is GBK text after all.
    EXPECT_FALSE(DecodeCompareText(QByteArray("\xEF\xBB\xBF\xC4\xE3")).utf8);
}

TEST(DiffCommand, PrintsAUnifiedDiffInUtf8)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt")), b = dir.filePath(QStringLiteral("b.txt"));
    QByteArray left, right;
    for (int i = 1; i <= 12; ++i) {
        left += "line" + QByteArray::number(i) + "\r\n";
        right += (i == 6 ? gbk::lit("第六行") : "line" + QByteArray::number(i)) + "\r\n";
    }
    writeBytes(a, left);
    writeBytes(b, right);
    const CliResult same = runCli({QStringLiteral("diff"), a, a});
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(same.out.isEmpty());
    const CliResult d = runCli({QStringLiteral("diff"), a, b});
    EXPECT_EQ(d.status, 1) << d.err.toStdString();
    const QString expected = QStringLiteral("--- %1\n+++ %2\n@@ -3,7 +3,7 @@\n line3\r\n line4\r\n line5\r\n-line6\r\n+")
                                 .arg(a, b)
                             + QString::fromUtf8("第六行") + QStringLiteral("\r\n line7\r\n line8\r\n line9\r\n");
    EXPECT_EQ(d.out, expected);
    EXPECT_EQ(runCli({QStringLiteral("diff"), a, dir.filePath(QStringLiteral("none"))}).status, 2);
}

} // namespace
