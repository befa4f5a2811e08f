/*
 * Tests ProfileFile, which reads and writes keys in INI-style files kept as raw GBK bytes. The
 * table cases build a file byte for byte and then compare either the value read or the whole file
 * after a write, so any change outside the edited line fails. Later tests check that reads follow
 * outside changes, that values and key names which would alter the file's structure are refused
 * and leave the file untouched, that a write keeps the file mode, and that the in-memory functions
 * agree with the file ones.
 */
#include "common/gbk.h"
#include "common/profilefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

// The tables use this value for a file's contents both before and after a step: setFileBytes
// leaves no file for it, and fileBytes returns it when the file cannot be opened.
const QByteArray kAbsent = "\x01<absent>"; // marks "no file" in the table

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return kAbsent;
    return f.readAll();
}

// Removing first means a case that starts from kAbsent never sees the file left by the case before
// it.
void setFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    if (bytes == kAbsent)
        return;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The file written by the program on its first run, no line break after the last line.
QByteArray defaultConfig()
{
    // Shared by both tables, for GBK section and key names on CR LF lines.
    return g("[配置文件]\r\n版本路径=D:\\Mirserver\r\n所属引擎=GOM");
}

struct ReadCase {
    const char* name;
    QByteArray file;
    QByteArray section, key, defaultValue;
    QByteArray expected;
};

TEST(ProfileFile, ReadTable)
{
    // At 12000 bytes this is longer than the limit, so both the value and the default come back
    // cut. One case uses the constant and another spells out 10239, so a change to the constant
    // also fails a case.
    const QByteArray longValue(12000, 'v');
    // This table pins down these rules: names match ignoring ASCII case, only the first matching
    // section is searched (a later [S] holding k still gives the default), the first matching key
    // wins, a present but empty value beats the default, and a line without = is no key.
    const QList<ReadCase> cases = {
        {"section and key ignore ASCII case", "[Conf]\r\nVersion=1\r\n", "CONF", "version", "d", "1"},
        {"value trimmed of blanks", "[s]\r\nk= \t a b \t\r\n", "s", "k", "d", "a b"},
        {"blanks around the key name", "[s]\r\n  k \t=v\r\n", "s", "k", "d", "v"},
        {"bare LF lines", "[s]\nk=v\n", "s", "k", "d", "v"},
        {"value cut to 10239 bytes", "[s]\r\nk=" + longValue, "s", "k", "d",
         QByteArray(ProfileFile::kMaxValueBytes, 'v')},
        {"value cut at 10,239 bytes, counted by hand", "[s]\r\nk=" + longValue, "s", "k", "d",
         QByteArray(10239, 'v')},
        {"default cut to 10239 bytes too", "", "s", "k", longValue,
         QByteArray(ProfileFile::kMaxValueBytes, 'v')},
        {"missing key gives the default", "[s]\r\nother=1\r\n", "s", "k", "d", "d"},
        {"missing section gives the default", "[t]\r\nk=1\r\n", "s", "k", "d", "d"},
        {"missing file gives the default", kAbsent, "s", "k", "d", "d"},
        {"key of the next section is not ours", "[s]\r\na=1\r\n[t]\r\nk=2\r\n", "s", "k", "d", "d"},
        {"key before any section is not ours", "k=0\r\n[s]\r\n", "s", "k", "d", "d"},
        {"empty value is not the default", "[s]\r\nk=\r\n", "s", "k", "d", ""},
        {"first duplicate key wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "d", "1"},
        {"first duplicate section wins", "[s]\r\na=1\r\n[S]\r\nk=2\r\n", "s", "k", "d", "d"},
        {"line without = is no key", "[s]\r\nk\r\n", "s", "k", "d", "d"},
        {"GBK names and values", defaultConfig(), g("配置文件"), g("版本路径"), "", "D:\\Mirserver"},
        {"last line without a break", defaultConfig(), g("配置文件"), g("所属引擎"), "", "GOM"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    for (const ReadCase& c : cases) {
        setFileBytes(path, c.file);
        EXPECT_EQ(ProfileFile(path).readBytes(c.section, c.key, c.defaultValue), c.expected) << c.name;
        // The file is compared after every read, the kAbsent case included, so a read may neither
        // rewrite nor create the file.
        EXPECT_EQ(fileBytes(path), c.file) << c.name << ": reading changed the file";
    }
}

struct WriteCase {
    const char* name;
    QByteArray before;
    QByteArray section, key;
    std::optional<QByteArray> value; // nullopt removes the key
    QByteArray after;
};

TEST(ProfileFile, WriteTable)
{
    // A write replaces only the value of the first matching line, keeping the key's spelling and
    // the blanks before =, so " Key =old  " becomes " Key =new". A new key goes after the
    // section's last line and before any blank lines. New lines follow the file's line ends: LF in
    // LF files, and CR LF in a file that is created.
    const QList<WriteCase> cases = {
        {"replace in place, CR LF", "; top\r\n[s]\r\na=1\r\nk=old\r\nb=2\r\n", "s", "k", "new",
         "; top\r\n[s]\r\na=1\r\nk=new\r\nb=2\r\n"},
        {"replace in place, bare LF", "[s]\na=1\nk=old\nb=2\n", "s", "k", "new",
         "[s]\na=1\nk=new\nb=2\n"},
        {"replace keeps the key's spelling", "[S]\r\n Key =old  \r\n", "s", "KEY", "new",
         "[S]\r\n Key =new\r\n"},
        {"replace touches only the first duplicate", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "3",
         "[s]\r\nk=3\r\nk=2\r\n"},
        {"append at the end of the section", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "k", "v",
         "[s]\r\na=1\r\nk=v\r\n\r\n[t]\r\nb=2\r\n"},
        {"append after a last line without a break", defaultConfig(), g("配置文件"), g("自选路径"),
         g("D:\\Mirserver\\登录器配置器"),
         defaultConfig() + g("\r\n自选路径=D:\\Mirserver\\登录器配置器")},
        {"append to an empty section", "[s]\n[t]\nb=2\n", "s", "k", "v", "[s]\nk=v\n[t]\nb=2\n"},
        {"add a section, bare LF", "[s]\na=1\n", "t", "k", "v", "[s]\na=1\n[t]\nk=v\n"},
        {"add a section after a last line without a break", "[s]\r\na=1", "t", "k", "v",
         "[s]\r\na=1\r\n[t]\r\nk=v\r\n"},
        {"add a section after a last line ending in a lone CR, bare LF", "a\n[S\r", "s", "k", "v",
         "a\n[S\r\r\n[s]\nk=v\n"},
        {"append after a last line ending in a lone CR, bare LF", "[s]\na=1\r", "s", "k", "v",
         "[s]\na=1\r\r\nk=v"},
        {"create the file", kAbsent, "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"empty value writes key=", "[s]\r\nk=old\r\n", "s", "k", "", "[s]\r\nk=\r\n"},
        {"empty value adds key=", "[s]\r\n", "s", "k", "", "[s]\r\nk=\r\n"},
        {"no value removes the key", "[s]\r\na=1\r\nk=2\r\nb=3\r\n", "s", "K", std::nullopt,
         "[s]\r\na=1\r\nb=3\r\n"},
        {"no value removes a last line without a break", "[s]\na=1\nk=2", "s", "k", std::nullopt,
         "[s]\na=1\n"},
        {"no value on a missing key changes nothing", "[s]\r\na=1", "s", "k", std::nullopt,
         "[s]\r\na=1"},
        {"no value on a missing file creates none", kAbsent, "s", "k", std::nullopt, kAbsent},
        {"other bytes survive: stray blanks, comments, high bytes",
         "\xEF\xBB\xBF;c\r\n[s] \r\n  a = 1 \r\n\xC5\x5C=\x80\r\n\r\n", "s", "a", "2",
         "\xEF\xBB\xBF;c\r\n[s] \r\n  a =2\r\n\xC5\x5C=\x80\r\n\r\n"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    // The read-back uses the default "\x01", which no case writes, so an empty written value
    // passes only when the key is really there.
    for (const WriteCase& c : cases) {
        setFileBytes(path, c.before);
        // Every case must report success, even removing a key that is missing or a key from a file
        // that does not exist.
        EXPECT_TRUE(ProfileFile(path).writeBytes(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(fileBytes(path), c.after) << c.name;
        // What was written reads back, whatever the lines around it.
        if (c.value)
            EXPECT_EQ(ProfileFile(path).readBytes(c.section, c.key, "\x01"), *c.value) << c.name;
    }
}

TEST(ProfileFile, EveryReadSeesTheFileAsItIsNow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    // The same object is used before and after the file is rewritten behind it, and after another
    // object removes the key.
    ProfileFile profile(path);
    ASSERT_TRUE(profile.write(QString::fromUtf8("配置文件"), QString::fromUtf8("所属引擎"),
                              QStringLiteral("GOM")));
    EXPECT_EQ(profile.read(QString::fromUtf8("配置文件"), QString::fromUtf8("所属引擎")),
              QStringLiteral("GOM"));
    // The file is rewritten from outside between two reads, so the second read must give GEE and
    // not the GOM written through the object.
    setFileBytes(path, g("[配置文件]\r\n所属引擎=GEE\r\n"));
    EXPECT_EQ(profile.read(QString::fromUtf8("配置文件"), QString::fromUtf8("所属引擎")),
              QStringLiteral("GEE"));
    // A second object on the same file sees what the first one wrote.
    ASSERT_TRUE(ProfileFile(path).remove(QString::fromUtf8("配置文件"),
                                         QString::fromUtf8("所属引擎")));
    EXPECT_EQ(profile.read(QString::fromUtf8("配置文件"), QString::fromUtf8("所属引擎"),
                           QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST(ProfileFile, RefusesWhatWouldDamageTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    const QByteArray before = "[s]\r\nk=1\r\n";
    setFileBytes(path, before);
    ProfileFile profile(path);
    // A value holding a line break would start new lines, here a new section, so the write is
    // refused.
    EXPECT_FALSE(profile.writeBytes("s", "k", QByteArray("x\r\n[t]")));
    // A value with a character GBK cannot hold is refused as well; the check below shows that
    // neither refused write touched the file.
    EXPECT_FALSE(profile.write(QStringLiteral("s"), QStringLiteral("k"), QString::fromUtf8("€😀")));
    EXPECT_EQ(fileBytes(path), before);

    // A path that exists but is no readable file: reads give the default, writes fail.
    ProfileFile folder(dir.path());
    // A folder at the path is not readable: reads give the default and writes fail, while a
    // missing file still counts as readable.
    EXPECT_FALSE(folder.readable());
    EXPECT_EQ(folder.readBytes("s", "k", "d"), QByteArray("d"));
    EXPECT_FALSE(folder.writeBytes("s", "k", QByteArray("v")));
    EXPECT_TRUE(ProfileFile(dir.filePath(QStringLiteral("missing.ini"))).readable());
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(ProfileFile(dir.filePath(QStringLiteral("no/such/t.ini"))).writeBytes("s", "k", QByteArray("v")));
}

// Key names that would read back as another key, a section, a comment or nothing at all.
TEST(ProfileFile, RefusesKeyNamesItCouldNotReadBack)
{
    // Each refused name is tried twice, once in the existing section s and once in a new section
    // t, and the file must keep its bytes both times.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    const QByteArray before = "[s]\r\nk=1\r\n";
    const QList<std::pair<const char*, QByteArray>> refused = {
        {"begins with [", "[t]"},
        {"begins with ;", ";k"},
        {"holds =", "a=b"},
        {"ends with =", "k="},
        {"leading blank", " k"},
        {"trailing blank", "k "},
        {"leading tab", "\tk"},
        {"only blanks", "  "},
        {"empty", ""},
    };
    for (const auto& [why, key] : refused) {
        setFileBytes(path, before);
        ProfileFile profile(path);
        EXPECT_FALSE(ProfileFile::keyNameProblem(key).isEmpty()) << why;
        EXPECT_FALSE(profile.writeBytes("s", key, QByteArray("v"))) << why;
        EXPECT_FALSE(profile.writeBytes("t", key, QByteArray("v"))) << why;
        EXPECT_EQ(fileBytes(path), before) << why;
    }
    // Near misses are ordinary names: a "[" or ";" inside, blanks inside, a GBK name whose
    // second byte is 0x5B ("[").
    for (const QByteArray& key : {QByteArray("a[b]"), QByteArray("a;b"), QByteArray("a b"), QByteArray("\x81\x5B")}) {
        setFileBytes(path, before);
        ProfileFile profile(path);
        EXPECT_TRUE(ProfileFile::keyNameProblem(key).isEmpty()) << key.toHex().constData();
        ASSERT_TRUE(profile.writeBytes("s", key, QByteArray("v")));
        // Reading back the same value shows that the name did not turn into a section, a comment
        // or another key.
        EXPECT_EQ(profile.readBytes("s", key), QByteArray("v")) << key.toHex().constData();
    }
}

TEST(ProfileFile, WritingKeepsTheFilesPermissions)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "file modes: Windows keeps only a read-only attribute";
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    setFileBytes(path, "[s]\r\n");
    // The owner gets read and write only. After the write the user bits are masked out, so the
    // check is that exactly the owner read and write bits remain, with nothing added for group or
    // others.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(ProfileFile(path).writeBytes("s", "k", QByteArray("v")));
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

namespace {

// The in-memory forms see exactly what the file forms see: a change of many keys computed on
// the bytes equals the same changes written key by key, and the listing reaches only the keys
// a lookup reaches.
TEST(ProfileFile, InMemoryMatchesTheFile)
{
    // Built to hit several rules at once: a duplicate key spelt Port and port, blanks around X =
    // 3, a second [A] section after [B], and an LF-only [c] with an empty value.
    const QByteArray start = "[a]\r\nPort=1\r\nport=2\r\n[B]\r\nX = 3 \r\n[A]\r\nLate=4\r\n[c]\nY=\n";
    const QList<ProfileFile::Entry> entries = ProfileFile::entriesIn(start);
    QStringList seen;
    for (const ProfileFile::Entry& e : entries)
        seen << QString::fromLatin1(e.section + "/" + e.key + "=" + e.value);
    // entriesIn lists just what a lookup reaches: port=2 is hidden by Port, Late is hidden by the
    // first [a], X comes back trimmed, and the empty Y still counts.
    EXPECT_EQ(seen, QStringList({"a/Port=1", "B/X=3", "c/Y="}));

    bool found = true;
    EXPECT_EQ(ProfileFile::valueIn(start, "b", "x", &found), "3");
    EXPECT_TRUE(found);
    // A key that exists only in the repeated [A] is not found: valueIn returns an empty value and
    // sets found to false.
    EXPECT_EQ(ProfileFile::valueIn(start, "a", "Late", &found), "");
    EXPECT_FALSE(found);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    setFileBytes(path, start);
    ProfileFile file(path);
    QByteArray data = start;
    // The changes are an existing key, a new key in an existing section and a new section, each
    // applied to the bytes and then to the file.
    const QList<std::pair<QByteArray, QByteArray>> changes = {{"a", "Port"}, {"B", "New"}, {"d", "Z"}};
    for (const auto& [section, key] : changes) {
        ASSERT_TRUE(ProfileFile::setValueIn(data, section, key, QByteArray("9")));
        ASSERT_TRUE(file.writeBytes(section, key, QByteArray("9")));
    }
    EXPECT_EQ(data, fileBytes(path));
    EXPECT_FALSE(ProfileFile::setValueIn(data, "a", "bad=key", QByteArray("1")));
    EXPECT_EQ(data, fileBytes(path));
    QByteArray loaded;
    bool exists = false;
    // load gives the file's bytes and sets exists; for a missing file it still succeeds, with
    // exists false.
    EXPECT_TRUE(file.load(&loaded, &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(loaded, data);
    EXPECT_TRUE(ProfileFile(dir.filePath(QStringLiteral("none.ini"))).load(&loaded, &exists));
    EXPECT_FALSE(exists);
}

} // namespace
