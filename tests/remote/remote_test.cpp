// Rules of the remote layer that need no server: integer reading, number checks, the word
// library's order and filters, kind texts, the website's digest and the settings file.
#include "common/gbk.h"
#include "remote/accountsignin.h"
#include "remote/remotedb.h"
#include "remote/remoteresult.h"
#include "remote/remotesettings.h"
#include "remote/sqlstatements.h"
#include "remote/wordadmin.h"
#include "remote/wordlibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Turns a UTF-8 literal into the GBK bytes that word entries, filters and forms hold in these
// tests, so every comparison is byte for byte.
QByteArray g(const char* utf8) { return gbk::lit(utf8); }

// Fields go in as aid, engine, kind, command, explanation; only engine, command and explanation
// pass through g, so aid and kind stay plain ASCII.
WordEntry entry(const char* aid, const char* engine, const char* kind, const char* command,
                const char* explanation = "")
{
    return {aid, g(engine), kind, g(command), g(explanation)};
}

} // namespace

TEST(RemoteResultTest, ParseIntReadsLeadingDecimalDigits)
{
    // Leading blanks and tabs are skipped, one sign may follow, then digits are read up to the
    // first non-digit, so "12abc" gives 12 and " - 3" gives 0 because a blank follows the sign.
    // Values past the 32-bit range clamp to 2147483647 or -2147483648 instead of wrapping.
    struct Case { const char* text; qint32 value; } cases[] = {
        {"42", 42}, {"  17", 17}, {"\t-8", -8}, {"+5", 5}, {"12abc", 12}, {"abc", 0}, {"", 0},
        {"-", 0}, {" - 3", 0}, {"007", 7}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteResult::parseInt(c.text, qstrlen(c.text)), c.value) << c.text;
}

TEST(RemoteResultTest, EmptyResultReadsNothing)
{
    // A default-constructed result has no rows; every read fails and leaves the caller's variables
    // as they were.
    RemoteResult empty;
    QByteArray text = "kept";
    qint32 number = 7;
    EXPECT_EQ(empty.rowCount(), 0u);
    EXPECT_FALSE(empty.readText("aid", text));
    EXPECT_FALSE(empty.readInt("aid", number));
    EXPECT_FALSE(empty.nextRow());
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 7);
}

TEST(RemoteDbTest, OnlyDecimalIntegersAreJoinedUnquoted)
{
    // Only unsigned digit strings pass, and 18 digits still pass while 19 do not, so a sign,
    // blank, point, hex prefix or extra clause keeps a value out of an unquoted statement.
    for (const char* ok : {"0", "2", "123456789012345678"})
        EXPECT_TRUE(RemoteDb::isDecimalInteger(ok)) << ok;
    for (const char* bad : {"", " 2", "2 ", "-1", "+1", "1.5", "2 OR 1=1", "1234567890123456789", "0x1F"})
        EXPECT_FALSE(RemoteDb::isDecimalInteger(bad)) << bad;
}

TEST(RemoteDbTest, TextsCannotBeEscapedWithoutAConnection)
{
    // open() is never called, so escaping and any statement that needs escaping both give no value
    // instead of an unescaped text.
    RemoteDb db(RemoteSettings::builtIn());
    EXPECT_FALSE(db.escape("x").has_value());
    EXPECT_FALSE(SqlStatements::accountByDigest(db, "admin", "0123").has_value());
}

TEST(SqlStatementsTest, UnquotedNumbersMustBeNumbers)
{
    // Numbers are joined into the statement text as they are, without quotes; the expected
    // strings, spaces included, are the exact bytes produced.
    EXPECT_EQ(SqlStatements::wordsOwnedBy("2"),
              QByteArray("SELECT * FROM `dy_jiaobenciku_field` WHERE `suoshurenwu` = 2"));
    EXPECT_EQ(SqlStatements::memberLevel("5"),
              QByteArray("SELECT  `groupid`, `money` FROM `pp_user` WHERE `uid` = 5"));
    EXPECT_EQ(SqlStatements::purchasesOf("32", "5"),
              QByteArray("SELECT * FROM `pp_cms_book` WHERE `pid`= 32 and `uid` = 5"));
    // Nobody signed in, or a value that is not a number: no statement at all.
    EXPECT_FALSE(SqlStatements::wordsOwnedBy("").has_value());
    // Each statement builder gives an empty optional whenever a joined id is empty or not a
    // decimal integer.
    EXPECT_FALSE(SqlStatements::wordsOwnedBy("2 OR 1=1").has_value());
    EXPECT_FALSE(SqlStatements::memberLevel("").has_value());
    EXPECT_FALSE(SqlStatements::purchasesOf("32", "").has_value());
    EXPECT_FALSE(SqlStatements::deleteWordFields("7", "").has_value());
    EXPECT_FALSE(SqlStatements::deleteWordRecord("7;DROP TABLE x", "2").has_value());
}

TEST(WordLibraryRulesTest, SortIsByByteLengthAndKeepsServerOrderAmongEquals)
{
    WordLibrary lib = {entry("1", "通用", "1", "TAKE"), entry("2", "通用", "1", "GIVE"),
                       entry("3", "通用", "1", "SET"), entry("4", "通用", "3", "关闭"),
                       entry("5", "通用", "1", "MOV"), entry("6", "通用", "3", "#IF"),
                       entry("7", "通用", "1", "MAPMOVE"), entry("8", "通用", "1", "GOTO")};
    // By byte count: SET, MOV and #IF have 3 and keep their order (3, 5, 6); TAKE, GIVE, 关闭 and
    // GOTO have 4 (1, 2, 4, 8); MAPMOVE has 7 and comes last.
    WordLibraryRules::sortByCommandLength(lib);
    QList<QByteArray> aids;
    for (const WordEntry& e : lib)
        aids << e.aid;
    // "关闭" is four bytes in GBK, so it sorts with the four-letter commands, in server order.
    EXPECT_EQ(aids, (QList<QByteArray>{"3", "5", "6", "1", "2", "4", "8", "7"}));
}

TEST(WordLibraryRulesTest, OtherEnginesStayButAreNotOffered)
{
    const WordLibrary lib = {entry("1", "通用", "1", "GIVE"), entry("2", "GOM", "2", "CHECKGAMEGOLD"),
                             entry("3", "GEE", "3", "<$NGLEVEL>"), entry("4", "HGE", "x", "HEROGIVE"),
                             entry("5", "GEE", "", "REPAIRALL")};
    QList<QPair<QByteArray, int>> offered;
    // For engine "GEE" the callback sees the 通用 and GEE entries and skips GOM and HGE; the return
    // value is how many it offered, and an empty kind is offered as 1. The library itself keeps
    // all five entries.
    const int n = ForEachOffered(lib, "GEE", [&](const QByteArray& w, int kind) { offered.append({w, kind}); });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(offered, (QList<QPair<QByteArray, int>>{{"GIVE", 1}, {"<$NGLEVEL>", 3}, {"REPAIRALL", 1}}));
    EXPECT_EQ(lib.size(), 5);

    // Kinds other than "2" and "3" are offered as actions.
    EXPECT_EQ(WordLibraryRules::hintKind(entry("4", "HGE", "x", "HEROGIVE")), 1);
    EXPECT_EQ(WordLibraryRules::hintKind(entry("2", "GOM", "2", "CHECKGAMEGOLD")), 2);
}

TEST(WordLibraryRulesTest, FilterMatchesCommandOrExplanationOnCharacterBoundaries)
{
    const WordLibrary lib = {entry("1", "通用", "1", "GIVE", "给予物品"),
                             entry("2", "通用", "2", "CHECKGOLD", "检测金币"),
                             entry("3", "通用", "1", "GIVEEXP", "给予经验"),
                             entry("4", "通用", "3", "关闭/@EXIT", "关闭对话框")};
    // An empty filter keeps every index; letters match commands without regard to case, so "give"
    // finds GIVE and GIVEEXP, and "exit" finds the command written 关闭/@EXIT.
    EXPECT_EQ(WordLibraryRules::filter(lib, ""), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(WordLibraryRules::filter(lib, "give"), (QList<int>{0, 2}));
    EXPECT_EQ(WordLibraryRules::filter(lib, g("金币")), (QList<int>{1}));
    EXPECT_EQ(WordLibraryRules::filter(lib, "exit"), (QList<int>{3}));
    // Letters find explanations by their pinyin initials: 检测金币 is "jcjb", 给予 "gy".
    EXPECT_EQ(WordLibraryRules::filter(lib, "JCJB"), (QList<int>{1}));
    EXPECT_EQ(WordLibraryRules::filter(lib, "gy"), (QList<int>{0, 2}));
    // The letters need only be part of the initials, here of 关闭对话框.
    EXPECT_EQ(WordLibraryRules::filter(lib, "gbd"), (QList<int>{3}));
    // "给予" is B8F8 D3E8; the bytes F8 D3 straddle two characters and must not match.
    EXPECT_TRUE(WordLibraryRules::filter(lib, "\xF8\xD3").isEmpty());
}

TEST(WordLibraryRulesTest, HoldsCommandComparesInUpperCase)
{
    const WordLibrary lib = {entry("1", "通用", "1", "GIVE"), entry("2", "通用", "3", "关闭/@EXIT")};
    // Commands are compared whole after upper-casing, so "give" finds GIVE while GIVEEXP, longer
    // than any stored command, is not found.
    EXPECT_TRUE(WordLibraryRules::holdsCommand(lib, "give"));
    EXPECT_TRUE(WordLibraryRules::holdsCommand(lib, g("关闭/@exit")));
    EXPECT_FALSE(WordLibraryRules::holdsCommand(lib, "GIVEEXP"));
}

TEST(WordAdminTest, KindTextsAndStoredCommand)
{
    // The three kind texts map to the stored codes 1, 2 and 3; any other text is stored unchanged,
    // and kindToShown gives no value for a code it does not know, such as 4.
    EXPECT_EQ(WordAdmin::kindToStored(g("执行")), "1");
    EXPECT_EQ(WordAdmin::kindToStored(g("检测")), "2");
    EXPECT_EQ(WordAdmin::kindToStored(g("系统")), "3");
    EXPECT_EQ(WordAdmin::kindToStored(g("其他")), g("其他"));
    EXPECT_EQ(WordAdmin::kindToShown("2"), g("检测"));
    EXPECT_FALSE(WordAdmin::kindToShown("4").has_value());
    // Only ASCII letters change; the trail byte 0x61 ('a') of a two-byte character stays.
    EXPECT_EQ(WordAdmin::storedCommand("give\x81" "a" "b"), QByteArray("GIVE\x81" "aB"));
}

TEST(WordAdminTest, CommandsNeedTheirLineAndAreCheckedBeforeConnecting)
{
    // A server nobody listens on: every answer below comes before a connection is tried.
    RemoteSettings nowhere = RemoteSettings::builtIn();
    // Port 1 makes a real connect fail, so each expected text below must come from a check made
    // before connecting.
    nowhere.port = 1;
    WordAdmin admin(nowhere);
    const WordLibrary loaded = {entry("9", "通用", "1", "GIVE")};
    // Form fields are command, explanation, engine and kind. The cases cover an empty command, an
    // empty explanation, a command already loaded under other case, a '#' at the start or inside,
    // and an empty uid for someone not signed in.
    struct Case { WordAdmin::Form form; const char* uid; const char* message; } cases[] = {
        {{"", g("给予"), g("通用"), g("执行")}, "2", "命令内容不能为空"},
        {{"TAKE", "", g("通用"), g("执行")}, "2", "中文翻译不能为空"},
        {{"give", g("给予"), g("通用"), g("执行")}, "2", "词库中已经有此命令，不要重复添加"},
        {{"#TAKE", g("收取"), g("通用"), g("执行")}, "2", "命令中不能带#"},
        {{"TA#KE", g("收取"), g("通用"), g("执行")}, "2", "命令中不能带#"},
        {{"TAKE", g("收取"), g("通用"), g("执行")}, "", "登录后才可以使用远程素材功能"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(admin.add(c.form, c.uid, loaded), QString::fromUtf8(c.message)) << c.form.command.constData();
    // Index -1 means nothing selected; index 0 is refused the same way because this admin never
    // refreshed its list, so it has no row 0.
    EXPECT_EQ(admin.modify(-1, {}, "2"), QString::fromUtf8("请选中列表中的词库进行修改"));
    EXPECT_EQ(admin.remove(-1, "2"), QString::fromUtf8("请选中列表中的词库进行删除"));
    EXPECT_EQ(admin.modify(0, {}, "2"), QString::fromUtf8("请选中列表中的词库进行修改"));
}

TEST(AccountSignInTest, DigestIsTheWebsitesSaltedDoubleMd5)
{
    // The demo seed stores these digests for gold / gold123 and 传奇玩家 / 传奇2026.
    EXPECT_EQ(AccountSignIn::CredentialDigest("gold123", "pvrw7y"), "2f282ebf58f11a222222a5a69eb70ea7");
    EXPECT_EQ(AccountSignIn::CredentialDigest(g("传奇2026"), "up96fd"), "00de4e1577d281cdc45315002fa15a12");
    // An empty password with an empty salt still yields a full 32-character hex digest, not an
    // empty text.
    EXPECT_EQ(AccountSignIn::CredentialDigest("", ""), "749a96d69c842f04cd2bce422a4710ba");
}

TEST(RemoteSettingsTest, FileInTheDataFolderOverridesTheBuildDefaults)
{
    QTemporaryDir dir;
    const RemoteSettings builtIn = RemoteSettings::builtIn();
    // The built-in password is not empty, so the empty password read from the file below is a real
    // replacement and not the default.
    EXPECT_EQ(builtIn.password.size(), 16);
    // No file: the build's defaults.
    const RemoteSettings none = RemoteSettings::load(dir.path());
    EXPECT_EQ(none.host, builtIn.host);
    EXPECT_EQ(none.port, builtIn.port);

    QFile f(dir.filePath(RemoteSettings::fileName()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines end in CRLF, and the unknown key port_extra does not disturb port, which still reads
    // 4406.
    f.write("[database]\r\nhost=db.example\r\nport=4406\r\npassword=\r\nconnect_timeout=2\r\n"
            "port_extra=1\r\n[website]\r\nurl=http://www.example/\r\n");
    f.close();
    const RemoteSettings s = RemoteSettings::load(dir.path());
    EXPECT_EQ(s.host, "db.example");
    EXPECT_EQ(s.port, 4406u);
    EXPECT_EQ(s.password, "");               // present but empty replaces the default
    EXPECT_EQ(s.user, builtIn.user);         // absent keeps it
    EXPECT_EQ(s.connectTimeout, 2u);
    EXPECT_EQ(s.readTimeout, builtIn.readTimeout);
    // The url's trailing slash is dropped, so a page is joined as url plus a path that starts with
    // '/'.
    EXPECT_EQ(s.websiteUrl, QStringLiteral("http://www.example"));
}
