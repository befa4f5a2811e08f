// The prepared hint index: stored, read back and searched as the built one, and refused
// when it is not whole.
#include "common/gbk.h"
#include "editor/hintindex.h"
#include "hintcorpus.h"
#include "support/clirun.h"
#include "support/testfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

QString describe(const QList<HintEntry>& entries)
{
    QString out;
    for (const HintEntry& e : entries)
        out += QString::number(e.kind) + QLatin1Char(' ') + gbk::decode(e.word) + QLatin1Char('\n');
    return out;
}

CliResult hintCli(const QStringList& args)
{
    return runCli(QStringList{QStringLiteral("hint")} + args);
}

} // namespace

TEST(HintPrepared, ReadBackSearchesLikeTheBuiltIndex)
{
    const QList<HintEntry> entries = hintcorpus::realisticEntries(3000);
    HintIndex built;
    for (const HintEntry& e : entries)
        built.Add(e.word, e.kind);
    const QByteArray prepared = built.ToPrepared();
    ASSERT_TRUE(HintIndex::IsPrepared(prepared));

    HintIndex loaded;
    QString error;
    ASSERT_TRUE(HintIndex::FromPrepared(prepared, &loaded, &error)) << error.toStdString();
    EXPECT_EQ(loaded.size(), built.size());
    QList<QByteArray> queries = hintcorpus::randomQueries(entries, 300);
    queries.append(QByteArray());
    for (const QByteArray& q : queries)
        ASSERT_EQ(describe(loaded.Search(q)), describe(built.Search(q))) << q.toHex().constData();

    // Entries added after reading back go on as in any index.
    loaded.Add(gbk::lit("中文测试"), 2);
    EXPECT_EQ(describe(loaded.Search(gbk::lit("zwcs"))), QString::fromUtf8("2 中文测试\n"));
}

TEST(HintPrepared, WhatIsNotAWholePreparedIndexIsRefused)
{
    HintIndex built;
    built.Add("GIVE", 1);
    built.Add(gbk::lit("中文"), 2);
    const QByteArray good = built.ToPrepared();

    QByteArray farOffset = good;
    // The words ("GIVE" and the four bytes of 中文) close the file, after the two entries'
    // word places (offset, length, kind); the second one's offset is pointed far away.
    const qsizetype wordRefs = good.size() - 8 - 2 * 12;
    const uint32_t huge = 0x7FFFFFF0u;
    std::memcpy(farOffset.data() + wordRefs + 12, &huge, sizeof huge);

    QByteArray otherLayout = good;
    otherLayout[8 + 32] = char(otherLayout[8 + 32] ^ 0x01);
    QByteArray olderFormat = good;
    olderFormat[6] = '\x01';

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a word file", "1\tGIVE\n"},
        {"header only", good.left(8)},
        {"cut inside the arrays", good.left(good.size() - 3)},
        {"bytes after the end", good + "x"},
        {"a word's place outside the words", farOffset},
        {"made with another record layout", otherLayout},
        {"of an older format version", olderFormat},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("index.idx"));
    for (const auto& c : cases) {
        HintIndex into;
        into.Add("KEEP", 1);
        QString error;
        EXPECT_FALSE(HintIndex::FromPrepared(c.bytes, &into, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        writeBytes(file, c.bytes);
        error.clear();
        EXPECT_FALSE(HintIndex::ReadPreparedFile(file, &into, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(into.size(), 1) << c.name;
    }
    writeBytes(file, good);
    HintIndex read;
    ASSERT_TRUE(HintIndex::ReadPreparedFile(file, &read));
    EXPECT_EQ(describe(read.Search("gi")), QStringLiteral("1 GIVE\n"));
}

TEST(HintPrepared, CommandLineBuildsAndSearchesAPreparedIndex)
{
    QTemporaryDir dir;
    const QString words = dir.filePath(QStringLiteral("words.txt"));
    const QString prepared = dir.filePath(QStringLiteral("words.idx"));
    // A stray byte and full-width letters in the words, kept through to the output.
    writeBytes(words, gbk::lit("1\tGIVE\r\n2\t中文\n\n3\tgiveex\r\n1\tTAKE\n2\tGIVE") + "\xFFX\n"
                          + gbk::lit("3\tＡＢ\n"));

    CliResult r = hintCli({QStringLiteral("--build"), words, prepared});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(HintIndex::IsPrepared(readBytes(prepared)));
    // Queries on a prepared index are answered without the full program unless the query has no
    // GBK form (the check mark): either way the answers are the word file's.
    for (const QString& query : {QStringLiteral("give"), QString::fromUtf8("中w"), QStringLiteral("zw"),
                                 QStringLiteral("nothing"), QString(), QStringLiteral("ab"),
                                 QString::fromUtf8("Ａ"), QString::fromUtf8("✓")}) {
        const CliResult fromWords = hintCli({words, query});
        const CliResult fromPrepared = hintCli({prepared, query});
        EXPECT_EQ(fromPrepared.status, 0) << fromPrepared.err.toStdString();
        EXPECT_EQ(fromPrepared.out, fromWords.out) << query.toStdString();
    }
    EXPECT_EQ(hintCli({prepared, QStringLiteral("give")}).out,
              QString::fromUtf8("1\tGIVE\n3\tgiveex\n2\tGIVE\uF7FFX\n"));

    // A damaged prepared file, a bad word file and wrong arguments are errors.
    writeBytes(prepared, readBytes(prepared).left(20));
    r = hintCli({prepared, QStringLiteral("give")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(r.err.isEmpty());
    writeBytes(words, "1\tGIVE\nTAKE\n");
    EXPECT_EQ(hintCli({QStringLiteral("--build"), words, prepared}).status, 1);
    EXPECT_EQ(hintCli({QStringLiteral("--build"), words}).status, 2);
}
