/*
 * Checks HintIndex, the fast search behind command hints, against hintref::search, the reference
 * that applies the matching rules one by one. Hand-picked cases cover pinyin initials, full
 * pinyin, leading hanzi, case, full-width letters, add order and duplicates. Random queries over a
 * hintcorpus library, and every pair of awkward words joined together, must then give the same
 * entries in the same order. The last test runs the command-line "hint" command on an index file
 * and checks its output and exit codes.
 */
#include "common/gbk.h"
#include "editor/hintindex.h"
#include "hintcorpus.h"
#include "hintreference.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "support/clirun.h"

#include <gtest/gtest.h>

namespace {

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

// Only the words are kept, so expected results can be written as a plain list.
QList<QByteArray> words(const QList<HintEntry>& entries)
{
    QList<QByteArray> out;
    for (const HintEntry& e : entries)
        out.append(e.word);
    return out;
}

// Word and kind must agree entry by entry; the same entries in another order count as different.
bool sameResults(const QList<HintEntry>& a, const QList<HintEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].word != b[i].word || a[i].kind != b[i].kind)
            return false;
    return true;
}

TEST(HintIndex, ZhongWenIsFoundByInitialsFullPinyinAndLeadingHanzi)
{
    HintIndex index;
    index.Add(g("中文"), 2);
    struct Case {
        const char* query;
        bool found;
    };
    // Matching starts at the word's beginning: by initials "zw", by a prefix of the full pinyin
    // "zhongwen", or by leading hanzi followed by pinyin for the rest. Initials followed by part
    // of a syllable ("zwe") or a start in mid-word ("wen", "文") find nothing.
    const Case cases[] = {
        {"zw", true}, {"zh", true}, {"zhongw", true}, {"zhongwen", true}, {"中w", true},
        {"中wen", true}, {"中文", true}, {"ZW", true}, {"Zhongwen", true}, {"ｚｗ", true},
        {"wen", false}, {"zwe", false}, {"文", false}, {"zhongwenx", false}, {"中z", false},
    };
    for (const Case& c : cases) {
        const QList<HintEntry> results = index.Search(g(c.query));
        EXPECT_EQ(results.size(), c.found ? 1 : 0) << c.query;
        // Each hand-picked case is also held against the reference, so the two agree beyond the
        // count of results.
        EXPECT_TRUE(sameResults(results, hintref::search({HintEntry{g("中文"), 2}}, g(c.query))))
            << c.query;
    }
}

TEST(HintIndex, AddCountsKeepsOrderAndDuplicates)
{
    HintIndex index;
    EXPECT_EQ(index.size(), 0);
    EXPECT_TRUE(index.Search("give").isEmpty());
    // Add returns the index's size after adding, so the fourth Add returns 4 even though "GIVE" is
    // already there.
    EXPECT_EQ(index.Add("GIVE", 1), 1);
    EXPECT_EQ(index.Add(g("给予物品"), 1), 2);   // gei yu: matches "g" by its pinyin
    EXPECT_EQ(index.Add("give", 3), 3);
    EXPECT_EQ(index.Add("GIVE", 1), 4);          // duplicates stay
    EXPECT_EQ(index.Add("TAKE", 2), 5);
    EXPECT_EQ(index.size(), 5);

    const QList<HintEntry> g1 = index.Search("g");
    EXPECT_EQ(words(g1), (QList<QByteArray>{"GIVE", g("给予物品"), "give", "GIVE"}));
    EXPECT_EQ(g1[2].kind, 3);
    EXPECT_EQ(words(index.Search("give")), (QList<QByteArray>{"GIVE", "give", "GIVE"}));
    EXPECT_EQ(words(index.Search("GIVE")), (QList<QByteArray>{"GIVE", "give", "GIVE"}));
    EXPECT_TRUE(index.Search("gives").isEmpty());
    // An empty query matches all five entries.
    EXPECT_EQ(index.Search("").size(), 5);
}

TEST(HintIndex, WordsWithoutReadingsStillMatchByPrefix)
{
    // "※" has no pinyin reading, but its bytes still match as a prefix.
    HintIndex index;
    index.Add(g("※※"), 1);
    index.Add(g("※中"), 1);
    EXPECT_EQ(index.Search(g("※")).size(), 2);
    // The first characters agree and have no reading, so the mixed initials are "z".
    EXPECT_EQ(words(index.Search(g("※z"))), QList<QByteArray>{g("※中")});
}

// The fast search must give exactly what the rules give, for every kind of query, on an index
// like the real library. The realistic index holds hanzi, ASCII in both cases, full-width
// letters, ideographic spaces and characters without readings; the queries add stray bytes
// and lead bytes cut off at the end.
TEST(HintIndex, SameResultsAsTheRulesOnRandomQueries)
{
    // The seeds are fixed defaults, so the 500 entries and 3000 queries are the same on every run,
    // and a failing query can be reproduced from its hex.
    const QList<HintEntry> entries = hintcorpus::realisticEntries(500);
    HintIndex index;
    for (const HintEntry& e : entries)
        index.Add(e.word, e.kind);

    const QList<QByteArray> queries = hintcorpus::randomQueries(entries, 3000);
    int nonEmpty = 0;
    for (const QByteArray& q : queries) {
        const QList<HintEntry> expected = hintref::search(entries, q);
        const QList<HintEntry> actual = index.Search(q);
        ASSERT_TRUE(sameResults(actual, expected))
            << "query " << q.toHex().constData() << ": " << actual.size() << " results, expected "
            << expected.size();
        nonEmpty += expected.isEmpty() ? 0 : 1;
    }
    // The comparison means little if almost nothing matched.
    EXPECT_GT(nonEmpty, queries.size() / 2);
}

// The list has 25 words, so 625 queries are run, among them the empty query and words ending in a
// lone lead byte 0xD6.
TEST(HintIndex, SameResultsOnAwkwardWordsAndQueries)
{
    const QList<QByteArray> awkward = {
        "", g("中") + '\xD6', QByteArray("\xD6"), g("ＡＢ中文"), g("Ａ"), g("中　文"), g("※"),
        QByteArray("\xA1\xFF"), QByteArray("\x81\x40"), "a", "A", "zw", "ZW", " ", g("　"),
        g("ｚ"), g("Ｚ"), g("中ｗ"), g("啊"), "$", g("＄"), g("～"), "~", g("※Ａ"), g("※ｚ中"),
    };
    QList<HintEntry> entries;
    HintIndex index;
    for (const QByteArray& w : awkward) {
        entries.append(HintEntry{w, 1});
        index.Add(w, 1);
    }
    for (const QByteArray& a : awkward) {
        for (const QByteArray& b : awkward) {
            const QByteArray q = a + b;
            ASSERT_TRUE(sameResults(index.Search(q), hintref::search(entries, q)))
                << "query " << q.toHex().constData();
        }
    }
}

// Index lines are "kind<TAB>word" with CRLF or LF endings, and blank lines are skipped; matches
// print in file order, one "kind<TAB>word" per line.
TEST(HintCli, SearchesAnIndexFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("index.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(g("1\tGIVE\r\n2\t中文\n\n3\tgiveex\r\n1\tTAKE\n"));
    file.close();

    auto run = [&](const QString& query, QString* out, const QString& file = QString()) {
        QProcess cli;
        cli.start(QStringLiteral(KORVANE_CLI),
                  {QStringLiteral("hint"), file.isEmpty() ? path : file, query});
        // The process gets up to ten seconds; its exit code and its output decoded by consoleText
        // are what the cases compare.
        cli.waitForFinished(10000);
        *out = consoleText(cli.readAllStandardOutput());
        return cli.exitCode();
    };
    QString out;
    EXPECT_EQ(run(QStringLiteral("give"), &out), 0);
    EXPECT_EQ(out, QStringLiteral("1\tGIVE\n3\tgiveex\n"));
    EXPECT_EQ(run(QString::fromUtf8("中w"), &out), 0);
    EXPECT_EQ(out, QString::fromUtf8("2\t中文\n"));
    // No match is still success: exit code 0 and empty output.
    EXPECT_EQ(run(QStringLiteral("nothing"), &out), 0);
    EXPECT_EQ(out, QString());

    // A file that cannot be read or holds a line without a kind is an error, not "no results".
    EXPECT_EQ(run(QStringLiteral("give"), &out, dir.filePath(QStringLiteral("missing.txt"))), 1);
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    // The second line has no tab, so it has no kind, and the whole file is refused with exit code
    // 1.
    badFile.write("1\tGIVE\nTAKE\n");
    badFile.close();
    EXPECT_EQ(run(QStringLiteral("give"), &out, bad), 1);
}

} // namespace
