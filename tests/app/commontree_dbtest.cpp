// "其他工具" and the helper-tool lookup against the demo website, wired as the main window
// wires them (the common-operations tree over the remote helper tools): its products, its
// file servers, and a database that cannot be reached.
#include "common/u8.h"
#include "versions/commontree.h"

#include "remote/helpertools.h"
#include "remote/remotedb.h"
#include "remote/remotesettings.h"
#include "support/scriptedplatform.h"
#include "versions/versionfixture.h"
#include "support/testfiles.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The demo website started by scripts/site: its address comes from the site.env it writes
// in the build tree. These tests only read its rows and files.
QHash<QString, QString> siteEnv()
{
    QHash<QString, QString> values;
    for (const QByteArray& line : readBytes(QStringLiteral(KORVANE_BUILD_DIR "/site/site.env")).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}

RemoteSettings demoSite()
{
    RemoteSettings s = RemoteSettings::builtIn();
    const auto env = siteEnv();
    s.host = env.value(QStringLiteral("KORVANE_DB_HOST"), QStringLiteral("127.0.0.1")).toUtf8();
    s.port = env.value(QStringLiteral("KORVANE_DB_PORT")).toUInt();
    return s;
}

// A server that is not there: nothing listens on port 1.
RemoteSettings deadSite()
{
    RemoteSettings s = RemoteSettings::builtIn();
    s.host = "127.0.0.1";
    s.port = 1;
    return s;
}

class CommonTreeDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (siteEnv().value(QStringLiteral("KORVANE_DB_PORT")).isEmpty())
            GTEST_SKIP() << "the demo website is not running (scripts/site start)";
    }

    // A common-operations tree whose packages and tools come from `settings`.
    void build(const RemoteSettings& settings)
    {
        tools = std::make_unique<HelperTools>(
            platform,
            [settings](ProductList list) { return ReadProductList(settings, list); },
            [this] { return material.path(); });
        CommonTree::Hooks hooks;
        hooks.versionPath = [this] { return version.root(); };
        hooks.runTool = [this](const QString& name) { tools->RunHelperTool(name); };
        hooks.toolPackages = [this, settings]() -> std::optional<QList<ToolPackage>> {
            ++attempts;
            const auto rows = ReadProductList(settings, ProductList::Tools);
            if (!rows)
                return std::nullopt;
            QList<ToolPackage> out;
            for (const ProductRow& row : *rows)
                out.append({row.id, row.title});
            return out;
        };
        tree = std::make_unique<CommonTree>(&widget, platform, hooks);
    }

    VersionFixture version;
    QTemporaryDir material;
    ScriptedPlatform platform;
    QTreeWidget widget;
    std::unique_ptr<HelperTools> tools;
    std::unique_ptr<CommonTree> tree;
    int attempts = 0;
};

TEST_F(CommonTreeDb, OtherToolsListsTheSitePackagesAndFetchesThem)
{
    build(demoSite());
    tree->activate(tree->itemAt(CommonTree::kOtherToolsItem));
    QTreeWidgetItem* other = tree->itemAt(CommonTree::kOtherToolsItem);
    QStringList names;
    for (int i = 0; i < other->childCount(); ++i)
        names.append(other->child(i)->text(0));
    // Ids above 22 in server order, each title up to its first full stop.
    EXPECT_EQ(names, (QStringList{u8("GOM_引擎包"), u8("GEE_引擎包"), u8("LEG_引擎包"), u8("HGE_引擎包"),
                                  u8("登录器配置器"), u8("补丁制作工具")}));
    EXPECT_EQ(RemoteDb::openConnections(), 0);
    tree->activate(other);  // once per run
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(tree->itemCount(), 35);

    // A package fetched over HTTP and one over FTP from the demo website's file servers.
    const QList<QPair<int, const char*>> fetches = {{0, "tools/gom_engine.zip"}, {5, "tools/patchmaker.zip"}};
    for (const auto& [row, served] : fetches) {
        SCOPED_TRACE(served);
        platform.clear();
        platform.answers.enqueue(Platform::Answer::Yes);  // fetch it
        platform.answers.enqueue(Platform::Answer::Yes);  // open it
        tree->activate(other->child(row));
        const QString file = QDir(material.path()).filePath(other->child(row)->text(0) + u8(".zip"));
        EXPECT_EQ(readBytes(file), readBytes(QStringLiteral(KORVANE_SOURCE_DIR "/site/files/") + QLatin1String(served)));
        ASSERT_EQ(platform.messages().size(), 2);
        EXPECT_EQ(platform.calls.last().kind, u8("openPath"));
        EXPECT_EQ(platform.calls.last().text, file);
    }
    EXPECT_EQ(RemoteDb::openConnections(), 0);
}

TEST_F(CommonTreeDb, TheLookupReadsBothListsExactly)
{
    const auto contents = ReadProductList(demoSite(), ProductList::Contents);
    ASSERT_TRUE(contents);
    QStringList titles;
    for (const ProductRow& row : *contents)
        titles.append(row.title);
    EXPECT_EQ(titles, (QStringList{u8("GOM_开区配置项_170复古.TXT"), u8("GEE_开区配置项_176合击.TXT")}));

    const ProductSource source = [](ProductList list) { return ReadProductList(demoSite(), list); };
    EXPECT_TRUE(FindDownloadAddress(source, u8("rarav.exe"), ProductList::Tools).endsWith(u8("/tools/rarav.exe")));
    EXPECT_TRUE(FindDownloadAddress(source, u8("RARAV.exe"), ProductList::Tools).isEmpty());
    EXPECT_TRUE(FindDownloadAddress(source, u8("rarav.exe"), ProductList::Contents).isEmpty());
    EXPECT_EQ(RemoteDb::openConnections(), 0);
}

TEST_F(CommonTreeDb, AnUnreachableDatabaseLeavesOtherToolsEmptyAndIsTriedAgain)
{
    build(deadSite());
    tree->activate(tree->itemAt(CommonTree::kOtherToolsItem));
    tree->activate(tree->itemAt(CommonTree::kOtherToolsItem));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(tree->itemCount(), 29);
    EXPECT_TRUE(platform.messages().isEmpty());
    const ProductSource dead = [](ProductList list) { return ReadProductList(deadSite(), list); };
    EXPECT_TRUE(FindDownloadAddress(dead, u8("rarav.exe"), ProductList::Tools).isEmpty());
}

} // namespace
