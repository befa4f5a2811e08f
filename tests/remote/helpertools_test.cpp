// Helper tools without a network: the lookup rule, names that would leave the material
// folder, tools already there, "网站服务器", and what the progress window shows.
#include "remote/helpertools.h"

#include "common/profilefile.h"
#include "common/u8.h"
#include "remote/downloadprogress.h"
#include "support/scriptedplatform.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FindDownloadAddress, MatchesTheTitleExactlyAndTakesTheFirst)
{
    // These rows test exact matching: upper case, two exact duplicates, and one title with a
    // trailing blank.
    const QList<ProductRow> rows = {{23, u8("工具.EXE"), u8("http://a/upper")},
                                    {24, u8("工具.exe"), u8("http://a/first")},
                                    {25, u8("工具.exe"), u8("http://a/second")},
                                    {26, u8("工具.exe "), u8("http://a/blank")}};
    ProductList asked = ProductList::Tools;
    // The source remembers which list it was asked for, so the test can check that the list
    // argument is passed on.
    const ProductSource source = [&](ProductList list) -> std::optional<QList<ProductRow>> {
        asked = list;
        return rows;
    };
    // Row 24 wins over the later duplicate in row 25.
    EXPECT_EQ(FindDownloadAddress(source, u8("工具.exe"), ProductList::Contents), u8("http://a/first"));
    EXPECT_EQ(asked, ProductList::Contents);
    EXPECT_EQ(FindDownloadAddress(source, u8("工具.EXE"), ProductList::Tools), u8("http://a/upper"));
    // A title differing only in letter case or missing its extension finds nothing.
    EXPECT_TRUE(FindDownloadAddress(source, u8("工具.Exe"), ProductList::Tools).isEmpty());
    EXPECT_TRUE(FindDownloadAddress(source, u8("工具"), ProductList::Tools).isEmpty());

    // When the source returns nullopt, the result is an empty address.
    const ProductSource unreachable = [](ProductList) { return std::optional<QList<ProductRow>>(); };
    EXPECT_TRUE(FindDownloadAddress(unreachable, u8("工具.exe"), ProductList::Tools).isEmpty());
}

class HelperToolsTest : public ::testing::Test {
protected:
    // Every lookup is counted and finds nothing, so lookups shows whether RunHelperTool asked at
    // all.
    HelperToolsTest()
        : tools(platform,
                [this](ProductList) -> std::optional<QList<ProductRow>> {
                    ++lookups;
                    return QList<ProductRow>{};
                },
                [this] { return material; })
    {
    }

    QStringList opened() const
    {
        QStringList out;
        for (const ScriptedPlatform::Call& c : platform.calls) {
            if (c.kind == QLatin1String("openPath"))
                out.append(c.text);
        }
        return out;
    }

    QTemporaryDir tmp;
    QString material = tmp.filePath(u8("素材目录"));
    int lookups = 0;
    ScriptedPlatform platform;
    HelperTools tools;
};

TEST_F(HelperToolsTest, AToolInTheMaterialFolderOpensWithoutQuestionOrLookup)
{
    ASSERT_TRUE(QDir().mkpath(material));
    QFile f(QDir(material).filePath(u8("Rarav.exe")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    tools.RunHelperTool(u8("rarav.exe"));  // a folder copied from Windows keeps its own case
    EXPECT_TRUE(platform.messages().isEmpty());
    EXPECT_EQ(opened(), QStringList{QDir(material).filePath(u8("Rarav.exe"))});
    // A tool found on disk never reaches the product source.
    EXPECT_EQ(lookups, 0);
}

TEST_F(HelperToolsTest, AMissingMaterialFolderIsCreatedAndNoStopsEverything)
{
    platform.setAnswers({Platform::Answer::No});
    tools.RunHelperTool(u8("变量查询工具.exe"));
    // The folder is created even though the fetch is declined.
    EXPECT_TRUE(QFileInfo(material).isDir());
    EXPECT_EQ(platform.messageTexts(), QStringList{u8("变量查询工具.exe不存在，是否远程加载")});
    EXPECT_EQ(lookups, 0);
}

TEST_F(HelperToolsTest, NamesThatWouldLeaveTheMaterialFolderAreRefused)
{
    // A file of that name outside the material folder must be neither opened nor fetched.
    QDir().mkpath(material);
    QFile outside(tmp.filePath(u8("evil.exe")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // "a..b.zip" holds no separator but is still refused because it contains "..". The empty name
    // is refused too.
    const QStringList names = {u8("../evil.exe"), u8("..\\evil.exe"), u8("sub/evil.exe"),
                               u8("sub\\evil.exe"), u8(".."), u8("a..b.zip"), QString()};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        platform.clear();
        // Any question would be answered Yes, so seeing only the bad-name message shows that
        // nothing further was asked.
        platform.fallbackAnswer = Platform::Answer::Yes;
        tools.RunHelperTool(name);
        EXPECT_EQ(platform.messageTexts(), QStringList{helpertexts::badFileName(name)});
        EXPECT_TRUE(opened().isEmpty());
        // The empty name is checked only through RunHelperTool.
        if (name.isEmpty())
            continue;
        platform.clear();
        // The name check in OpenDownloadWindow comes first, so the unreachable address is never
        // contacted.
        tools.OpenDownloadWindow(u8("http://127.0.0.1:1/x"), name);
        EXPECT_EQ(platform.messageTexts(), QStringList{helpertexts::badFileName(name)});
    }
    EXPECT_EQ(lookups, 0);
    // Nothing was fetched or created inside the material folder.
    EXPECT_TRUE(QDir(material).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(HelperToolsTest, WebServerPointsItsIniAtTheWebFolderEvenWhenTheFetchIsDeclined)
{
    const QString version = tmp.filePath(u8("Mirserver"));
    QDir().mkpath(version);
    // The first No declines creating the web folder and the second declines fetching the server.
    platform.setAnswers({Platform::Answer::No, Platform::Answer::No});
    tools.OpenWebServer(version);
    const QString web = QDir(version).filePath(u8("网站"));
    EXPECT_EQ(platform.messageTexts(),
              (QStringList{web + u8("不存在，是否创建"), u8("简易网站服务器.exe不存在，是否远程加载")}));
    EXPECT_FALSE(QFileInfo::exists(web));
    const ProfileFile ini(QDir(material).filePath(u8("EasyWebSvr.ini")));
    // RootDir is written into the INI even though nothing was created or fetched.
    EXPECT_EQ(ini.read(u8("WebServer"), u8("RootDir")), web);

    // With the folder there it opens at once, and other keys of the INI stay.
    platform.clear();
    // An extra key set beforehand must survive the next RootDir write.
    ProfileFile(ini.path()).write(u8("WebServer"), u8("Port"), u8("80"));
    // Yes creates the web folder, and No declines the server fetch.
    platform.setAnswers({Platform::Answer::Yes, Platform::Answer::No});
    tools.OpenWebServer(version);
    EXPECT_TRUE(QFileInfo(web).isDir());
    EXPECT_EQ(opened(), QStringList{web});
    EXPECT_EQ(ini.read(u8("WebServer"), u8("Port")), u8("80"));
    EXPECT_EQ(ini.read(u8("WebServer"), u8("RootDir")), web);
}

TEST(DownloadProgress, ShowsTheShareWithTwoDecimalsAndTheBarRoundedDown)
{
    struct Case {
        qint64 done, total;
        const char* label;
        int bar;
    };
    // The label is rounded to two decimals but the bar is rounded down. For example, 2/3 shows
    // 66.67% with bar 66, and 99999/100000 shows 100.00% with bar 99. With a total of 0, the label
    // shows the size instead: 1572864 / 1048576 = 1.50 MB.
    const QList<Case> cases = {
        {0, 100, "0.00%", 0},         {1, 3, "33.33%", 33},        {2, 3, "66.67%", 66},
        {1, 8, "12.50%", 12},         {999, 1000, "99.90%", 99},   {99999, 100000, "100.00%", 99},
        {5, 100000, "0.01%", 0},      {1000, 1000, "100.00%", 100}, {3000000000LL, 6000000000LL, "50.00%", 50},
        {1572864, 0, "1.50 MB", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
        EXPECT_EQ(DownloadProgress::percentText(c.done, c.total), QString::fromUtf8(c.label));
        EXPECT_EQ(DownloadProgress::barPosition(c.done, c.total), c.bar);
    }
}

TEST(DownloadProgress, CaptionsFollowTheFetch)
{
    // With an empty address, begin() refuses and both texts say so.
    DownloadProgress noAddress(QString(), u8("a.exe"));
    EXPECT_FALSE(noAddress.begin());
    EXPECT_EQ(noAddress.caption(), u8("a.exe下载链接不存在"));
    EXPECT_EQ(noAddress.label(), u8("a.exe下载链接不存在"));

    DownloadProgress noName(u8("http://x/a.exe"), QString());
    EXPECT_FALSE(noName.begin());
    EXPECT_EQ(noName.caption(), u8("文件名不存在"));

    DownloadProgress p(u8("http://x/a.exe"), u8("a.exe"));
    EXPECT_TRUE(p.begin());
    EXPECT_EQ(p.label(), u8("Ostrel远程加载系统"));
    p.started(400);
    EXPECT_EQ(p.caption(), u8("开始下载a.exe"));
    EXPECT_FALSE(p.indeterminate());
    // 100 of the 400 announced bytes gives 25.00% and bar 25.
    p.progressed(100);
    EXPECT_EQ(p.label(), u8("25.00%"));
    EXPECT_EQ(p.barValue(), 25);
    p.succeeded();
    EXPECT_EQ(p.caption(), u8("a.exe下载完毕"));

    DownloadProgress unknown(u8("http://x/a.exe"), u8("a.exe"));
    unknown.begin();
    // A start event announcing 0 bytes makes the bar indeterminate.
    unknown.started(0);
    EXPECT_TRUE(unknown.indeterminate());
    // The label appends the failure reason after the failure caption.
    unknown.failed(u8("HTTP 404"));
    EXPECT_EQ(unknown.caption(), u8("a.exe下载失败"));
    EXPECT_EQ(unknown.label(), u8("a.exe下载失败：HTTP 404"));
}

} // namespace
