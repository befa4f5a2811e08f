/*
 * Tests ParadoxTable against tables made by fixture::build. Covered are every field type and its
 * blank, records followed along the block chain in either direction, and refusals whose message
 * names both the file and the reason. Also covered are finding a version's tables on disk in any
 * case, and encodeValue and decodeValue on single fields. Two seeded random runs close it: one
 * round-trips random tables byte for byte, the other damages a good file.
 */
#include "gamedb/gamedbfixtures.h"
#include "gamedb/paradoxtable.h"
#include "gamedb/versiontables.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

using gamedb::ParadoxTable;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A parse failure is reported as a test failure, but the table is still returned so the caller's
// own checks run.
ParadoxTable parsed(const fixture::Table& t)
{
    ParadoxTable table;
    QString error;
    EXPECT_TRUE(table.parse(fixture::build(t), QStringLiteral("StdItems.DB"), &error)) << error.toStdString();
    return table;
}

} // namespace

TEST(ParadoxTable, ReadsEveryFieldTypeAndBlank)
{
    const ParadoxTable table = parsed(fixture::itemTable());
    ASSERT_EQ(table.recordCount(), 5);
    ASSERT_EQ(table.fields().size(), 6);
    EXPECT_EQ(table.fields()[1].name, u("Name"));
    // Offsets are running sums of field sizes: Idx 4 + Name 14 + StdMode 2 + Price 4 = 24 for
    // Weight.
    EXPECT_EQ(table.fields()[4].offset, 24);
    EXPECT_EQ(table.codePage(), 949);

    // Names decode as GBK although the header claims the Korean code page.
    EXPECT_EQ(table.value(0, 1).toString(), u("金创药(小)包"));
    EXPECT_EQ(table.value(1, 1).toString(), u(fixture::kFullName));
    // The full name fills all 14 bytes with no terminating zero.
    EXPECT_EQ(table.alphaBytes(1, 1).size(), 14);
    EXPECT_EQ(table.value(0, 0).toLongLong(), 0);
    EXPECT_EQ(table.value(0, 2).toLongLong(), 31);
    // -2147483647 is the lowest Long stored as a value: -2147483648 XOR 0x80000000 is all zero
    // bytes, the blank pattern; likewise -32767 for Short below.
    EXPECT_EQ(table.value(1, 3).toLongLong(), -2147483647);
    EXPECT_EQ(table.value(3, 2).toLongLong(), -32767);
    EXPECT_EQ(table.value(3, 3).toLongLong(), 0);
    EXPECT_DOUBLE_EQ(table.value(0, 4).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(table.value(1, 4).toDouble(), -0.25);
    EXPECT_EQ(table.value(3, 4).toDouble(), 0.0);
    // Number 0.0 is stored with the sign bit set (0x8000000000000000), so its bytes are not the
    // all-zero blank.
    EXPECT_TRUE(table.value(3, 4).isValid()); // a stored zero is no blank
    EXPECT_EQ(table.value(1, 5).toBool(), true);
    EXPECT_EQ(table.value(0, 5).toBool(), false);

    // Blank Long, Number, Logical, Alpha and Short read as blank, not as the lowest value.
    for (auto [record, field] : {std::pair{2, 3}, {2, 4}, {2, 5}, {4, 0}, {4, 1}, {4, 2}}) {
        EXPECT_FALSE(table.value(record, field).isValid()) << record << "," << field;
        EXPECT_EQ(table.text(record, field), QString());
    }
    EXPECT_EQ(table.text(0, 4), u("1.5"));
    // text spells a Logical as True, where QVariant's toString, used further down, gives true.
    EXPECT_EQ(table.text(1, 5), u("True"));
}

TEST(ParadoxTable, FollowsTheBlockChainAcrossBlocks)
{
    // One record to a block gives four blocks; reversed, the chain starts at the last block in the
    // file, yet records must come back in chain order, so 鸡 stays record 0.
    for (bool reverse : {false, true}) {
        fixture::Table t = fixture::monsterTable();
        t.recordsPerBlock = 1;
        t.reverseBlocks = reverse;
        const ParadoxTable table = parsed(t);
        ASSERT_EQ(table.recordCount(), 4) << reverse;
        EXPECT_EQ(table.value(0, 0).toString(), u("鸡"));
        EXPECT_EQ(table.value(3, 0).toString(), u("祖玛教主"));
        EXPECT_EQ(table.value(3, 2).toLongLong(), 45);
    }
    // Record size 33 gives min(1000, 2042 / 33) = 61 records per block, so 305 records fill
    // exactly five blocks; record 304 is the last appended, with Price 299.
    fixture::Table many = fixture::itemTable();
    for (int i = 0; i < 300; ++i)
        many.rows.append({i + 10, QString::number(i), 1, i, 0.5, true});
    const ParadoxTable big = parsed(many);
    ASSERT_EQ(big.recordCount(), 305);
    EXPECT_EQ(big.value(304, 3).toLongLong(), 299);
}

TEST(ParadoxTable, RefusesDamagedOrForeignFilesNamingThem)
{
    const QByteArray good = fixture::build(fixture::itemTable());
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    auto patched = [&](int at, QByteArray with) {
        QByteArray b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    // Each case breaks one rule: file type 1 where the fixture writes 2, a count of 9 against 5
    // records, a record size of 32 against the fields' 33, field type 0x7F, version 32, non-zero
    // bytes at 0x5C, and the only block (at 2048) made its own next block. The text file is padded
    // to 200 bytes, and its expected refusal is about content, not length.
    const QList<Case> cases = {
        {"empty", QByteArray(), "文件太短"},
        {"text file", QByteArray("[Setup]\r\nGoldName=金币\r\n").leftJustified(200, ' '), "不是 Paradox 数据表"},
        {"primary index", patched(0x04, QByteArray(1, 1)), "文件类型 1"},
        {"cut short", good.left(good.size() - 100), "超出文件末尾"},
        {"record count", patched(0x06, QByteArray("\x09\0\0\0", 4)), "记录数 9"},
        {"record size", patched(0x00, QByteArray("\x20\0", 2)), "与记录长度"},
        {"field type", patched(0x78, QByteArray(1, char(0x7F))), "类型 0x7f"},
        {"version", patched(0x39, QByteArray(1, char(0x20))), "文件版本 32"},
        {"encrypted", patched(0x5C, QByteArray("\x01\x02\x03\x04", 4)), "已加密"},
        {"block loop", patched(2048, QByteArray("\x01\0", 2)), "成环"},
    };
    for (const Case& c : cases) {
        ParadoxTable table;
        QString error;
        EXPECT_FALSE(table.parse(c.bytes, QStringLiteral("/v/Mud2/DB/StdItems.DB"), &error)) << c.what;
        EXPECT_TRUE(error.contains(QStringLiteral("/v/Mud2/DB/StdItems.DB"))) << c.what;
        EXPECT_TRUE(error.contains(u(c.reason))) << c.what << ": " << error.toStdString();
    }
}

TEST(ParadoxTable, ReadsFromDiskAndFindsVersionTablesInAnyCase)
{
    QTemporaryDir dir;
    // writeVersion makes mud2/db in lower case and spells the files StdItems.DB, MONSTER.DB and
    // Magic.db, so findTable must match names whatever their case.
    fixture::writeVersion(dir.path());
    for (const gamedb::TableInfo& info : gamedb::versionTables()) {
        const QString path = gamedb::findTable(dir.path(), info.kind);
        ASSERT_FALSE(path.isEmpty()) << info.fileName;
        ParadoxTable table;
        QString error;
        EXPECT_TRUE(table.read(path, &error)) << error.toStdString();
        EXPECT_GE(table.fieldIndex(QLatin1String(info.nameField)), 0) << info.fileName;
    }
    gamedb::TableKind kind;
    // A kind is named without the .DB ending and in lower case; MapInfo is no table kind.
    EXPECT_TRUE(gamedb::tableKindFromName(QStringLiteral("monster"), &kind));
    EXPECT_EQ(kind, gamedb::TableKind::Monsters);
    EXPECT_FALSE(gamedb::tableKindFromName(QStringLiteral("MapInfo"), &kind));
    EXPECT_TRUE(gamedb::findTable(dir.path() + QStringLiteral("/none"), gamedb::TableKind::Items).isEmpty());

    ParadoxTable missing;
    QString error;
    EXPECT_FALSE(missing.read(dir.path() + QStringLiteral("/none.DB"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("none.DB")));
}

TEST(ParadoxTable, EncodesValuesOrRefusesNamingTheField)
{
    const ParadoxTable table = parsed(fixture::itemTable());
    const auto& fields = table.fields();
    struct Case {
        int field;
        const char* text;
        bool ok;
        const char* reason; // for refusals
    };
    // Fields: 1 Name (14 bytes), 2 StdMode Short, 3 Price Long, 4 Weight Number, 5 Bound Logical.
    // -32768 is refused; stored, it would be all zero, the blank pattern. An empty text is
    // accepted as a blank.
    const QList<Case> cases = {
        {1, "超级金创药大包", true, ""},
        {1, "超级金创药大包X", false, "超过字段长度 14"},
        {1, "😀", false, "GBK"},
        {2, "32767", true, ""},
        {2, "-32767", true, ""},
        {2, "32768", false, "超出范围"},
        {2, "-32768", false, "超出范围"},
        {3, "2147483647", true, ""},
        {3, "2147483648", false, "超出范围"},
        {3, "12a", false, "不是整数"},
        {4, "-3.75", true, ""},
        {4, "abc", false, "不是数字"},
        {4, "inf", false, "不是数字"},
        {5, "True", true, ""},
        {5, "maybe", false, "True"},
        {3, "", true, ""}, // blank
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        QString error;
        const bool ok = gamedb::encodeValue(fields[c.field], u(c.text), &bytes, &error);
        EXPECT_EQ(ok, c.ok) << c.text;
        // An accepted text must decode back to itself, except True, which QVariant gives as true;
        // the blank case passes only if its decoded value reads as an empty string.
        if (ok) {
            ASSERT_EQ(bytes.size(), fields[c.field].size);
            EXPECT_EQ(gamedb::decodeValue(fields[c.field], bytes.constData()).toString(),
                      QString::fromUtf8(c.text) == u("True") ? u("true") : u(c.text))
                << c.text;
        } else {
            EXPECT_TRUE(error.contains(fields[c.field].name)) << error.toStdString();
            EXPECT_TRUE(error.contains(u(c.reason))) << c.text << ": " << error.toStdString();
        }
    }
}

// Random tables written by the test's own writer read back value for value, across blocks;
// and every value read encodes back to the very bytes it came from.
TEST(ParadoxTable, RandomTablesReadBackAndReencodeExactly)
{
    QRandomGenerator random(29);
    const QList<QString> hanzi = {u("金"), u("创"), u("药"), u("（"), u("ａ"), u("骷"), u("髅"), u("王")};
    for (int round = 0; round < 20; ++round) {
        fixture::Table t;
        t.columns = {{1, 1 + int(random.bounded(20)), "A"}, {3, 2, "S"}, {4, 4, "L"}, {6, 8, "N"}, {9, 1, "B"}};
        t.recordsPerBlock = 1 + int(random.bounded(40));
        t.reverseBlocks = random.bounded(2);
        const int rows = int(random.bounded(200));
        for (int r = 0; r < rows; ++r) {
            auto blank = [&] { return random.bounded(6) == 0; };
            QString name;
            // A name grows only while two more bytes still fit, as each step adds one ASCII byte
            // or one two-byte GBK character (the full-width （ and ａ included); an empty name is
            // stored blank.
            while (gbk::encode(name).size() + 2 <= t.columns[0].size && random.bounded(4))
                name += random.bounded(2) ? hanzi[random.bounded(hanzi.size())] : QString(QChar('a' + random.bounded(26)));
            // Shorts run from -32767 to 32767, since bounded(65535) gives 0 to 65534, and Longs
            // from -2147483647 to 2147483647, leaving out the lowest values whose bytes are blank.
            // Each field is blank one time in six.
            t.rows.append({blank() || name.isEmpty() ? QVariant() : QVariant(name),
                           blank() ? QVariant() : QVariant(int(random.bounded(65535)) - 32767),
                           blank() ? QVariant() : QVariant(int(random.generate() & 0x7FFFFFFF) * (random.bounded(2) ? 1 : -1)),
                           blank() ? QVariant() : QVariant((random.generateDouble() - 0.5) * 1e6),
                           blank() ? QVariant() : QVariant(bool(random.bounded(2)))});
        }
        const ParadoxTable table = parsed(t);
        ASSERT_EQ(table.recordCount(), rows);
        for (int r = 0; r < rows; ++r) {
            for (int f = 0; f < 5; ++f) {
                const QVariant expected = t.rows[r][f];
                const QVariant actual = table.value(r, f);
                ASSERT_EQ(actual.isValid(), expected.isValid()) << round << ":" << r << "," << f;
                if (expected.isValid())
                    ASSERT_EQ(actual.toString(), expected.toString()) << round << ":" << r << "," << f;
                QByteArray bytes;
                // text, encoded back, must give the very stored bytes, blanks included.
                ASSERT_TRUE(gamedb::encodeValue(table.fields()[f], table.text(r, f), &bytes, nullptr));
                ASSERT_EQ(bytes, table.rawField(r, f)) << round << ":" << r << "," << f;
            }
        }
    }
}

// Damage anywhere: random bytes changed, cut or appended. The reader either refuses with a
// message or gives a table whose every field can be read, never reading outside the file
// (the sanitized run checks that).
TEST(ParadoxTable, DamagedBytesAreRefusedOrReadSafely)
{
    // Fixed seed, two records to a block: the five items lie in three chained blocks.
    QRandomGenerator random(7);
    fixture::Table t = fixture::itemTable();
    t.recordsPerBlock = 2;
    const QByteArray good = fixture::build(t);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        // One to eight bytes get random values, three times in four inside the first 0x200 bytes,
        // which hold the header, field list and field names.
        const int changes = 1 + int(random.bounded(8));
        for (int c = 0; c < changes; ++c) {
            // Most damage in the header and block heads, where it steers the reading.
            const qsizetype at = random.bounded(4) ? random.bounded(0x200) : random.bounded(bytes.size());
            bytes[at] = char(random.bounded(256));
        }
        // One round in five also cuts the file to a random shorter length, possibly to nothing.
        if (random.bounded(5) == 0)
            bytes.truncate(random.bounded(bytes.size()));
        ParadoxTable table;
        QString error;
        if (!table.parse(bytes, QStringLiteral("t.DB"), &error)) {
            ASSERT_TRUE(error.contains(QStringLiteral("t.DB"))) << round;
            continue;
        }
        for (int r = 0; r < table.recordCount(); ++r)
            for (int f = 0; f < table.fields().size(); ++f)
                (void)table.text(r, f);
    }
}
