// RunHelperTool end to end against local HTTP and FTP servers: the question, the lookup,
// the progress window, the question before opening what arrived, and failures.
#include "common/u8.h"
#include "remote/helpertools.h"

#include "download_servers.h"
#include "remote/downloadwindow.h"
#include "support/scriptedplatform.h"

#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What the progress window showed when its transfer was over (or when it had none).
struct WindowSeen {
    QString caption;
    QString label;
    // This stays Idle until a progress window finishes.
    DownloadProgress::State state = DownloadProgress::State::Idle;
};

class HelperToolsNet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        servers = new DownloadServers;
        servers->put(u8("简易网站服务器.exe"), QByteArray(150000, 'w'));
        servers->put(u8("GOM_开区配置项_170复古.TXT"), QByteArray("[开区]\r\n"));
    }
    static void TearDownTestSuite() { delete servers; }

    // The product source records which list each lookup asked for and returns contents for
    // Contents and products for every other list. The material folder comes from materialPath.
    HelperToolsNet()
        : tools(platform,
                [this](ProductList list) -> std::optional<QList<ProductRow>> {
                    lists.append(list);
                    return list == ProductList::Contents ? contents : products;
                },
                [this] { return materialPath; })
    {
        // These are the raw event codes of the downloader the tools use, so tests can check start
        // (3), progress (16) and end (4).
        QObject::connect(&tools.downloader(), &Downloader::transferEvent,
                         [this](int e, qint64) { events.append(e); });
        // The window closes itself after a success; after anything else the person closes it.
        QObject::connect(&tools, &HelperTools::downloadWindowOpened, [this](DownloadWindow* w) {
            // The caption, label and state are copied when the window closes, because the window
            // is gone afterwards.
            QObject::connect(w, &QDialog::finished, w, [this, w] {
                seen = {w->windowTitle(), w->label()->text(), w->progress().state()};
            });
            // Every 10 ms this closes a window whose transfer is neither running nor succeeded,
            // acting as the person who closes it after a failure or when there is no address.
            auto* poll = new QTimer(w);
            QObject::connect(poll, &QTimer::timeout, w, [w] {
                const DownloadProgress::State state = w->progress().state();
                if (state != DownloadProgress::State::Running
                    && state != DownloadProgress::State::Succeeded)
                    w->reject();
            });
            poll->start(10);
        });
    }

    void SetUp() override { ASSERT_TRUE(servers->ok()); }

    static DownloadServers* servers;
    QTemporaryDir tmp;
    // This is declared after tmp, so tmp.filePath can already be used here. The folder itself is
    // not created.
    QString materialPath = tmp.filePath(u8("素材目录"));
    // Empty lists rather than nullopt: the lookup succeeds but finds no title until a test fills
    // them in.
    std::optional<QList<ProductRow>> products = QList<ProductRow>{};
    std::optional<QList<ProductRow>> contents = QList<ProductRow>{};
    QList<ProductList> lists;
    QList<int> events;
    WindowSeen seen;
    // platform is declared before tools, because tools is constructed with it.
    ScriptedPlatform platform;
    HelperTools tools;
};

DownloadServers* HelperToolsNet::servers = nullptr;

// Collects the paths the code under test asked the platform to open, in call order.
QStringList opened(const ScriptedPlatform& platform)
{
    QStringList out;
    for (const ScriptedPlatform::Call& c : platform.calls) {
        if (c.kind == QLatin1String("openPath"))
            out.append(c.text);
    }
    return out;
}

TEST_F(HelperToolsNet, AMissingToolIsAskedForFetchedAndOpenedAfterConsent)
{
    const QString name = u8("简易网站服务器.exe");
    for (const QString& address : {servers->http(u8("/files/") + name), servers->ftp(u8("/") + name)}) {
        SCOPED_TRACE(address.toStdString());
        // Removing the folder makes the tool missing again in each pass, so each address is really
        // fetched.
        QDir(materialPath).removeRecursively();
        platform.clear();
        events.clear();
        products = QList<ProductRow>{{23, name, address}};
        // The first Yes agrees to the fetch and the second agrees to open what arrived.
        platform.setAnswers({Platform::Answer::Yes, Platform::Answer::Yes});
        tools.RunHelperTool(name);

        const QString file = QDir(materialPath).filePath(name);
        // Exactly two questions, in this order: whether to fetch, then whether to open the fetched
        // file from that address.
        EXPECT_EQ(platform.messageTexts(),
                  (QStringList{name + u8("不存在，是否远程加载"),
                               helpertexts::askOpenFetched(name, address)}));
        EXPECT_EQ(platform.messages().first().buttons, Platform::Buttons::YesNo);
        EXPECT_EQ(platform.messages().first().icon, Platform::Icon::None);
        EXPECT_EQ(opened(platform), QStringList{file});
        // The file's 150000 bytes are all there, and nothing else is in the folder.
        EXPECT_EQ(QFileInfo(file).size(), 150000);
        EXPECT_EQ(entriesOf(materialPath), QStringList{name});
        ASSERT_GE(events.size(), 3);
        EXPECT_EQ(events.first(), 3);
        EXPECT_TRUE(events.contains(16));
        EXPECT_EQ(events.last(), 4);
        EXPECT_EQ(seen.caption, name + u8("下载完毕"));
        EXPECT_EQ(seen.label, u8("100.00%"));
        // The address and name of the last fetch remain available afterwards.
        EXPECT_EQ(tools.pendingAddress(), address);
        EXPECT_EQ(tools.pendingFileName(), name);
    }
    // Each pass looks up the Tools list once.
    EXPECT_EQ(lists, (QList<ProductList>{ProductList::Tools, ProductList::Tools}));
}

TEST_F(HelperToolsNet, AFetchedFileIsNotOpenedWithoutConsentButStaysForNextTime)
{
    const QString name = u8("简易网站服务器.exe");
    products = QList<ProductRow>{{23, name, servers->http(u8("/files/") + name)}};
    // The fetch is accepted and opening it is declined.
    platform.setAnswers({Platform::Answer::Yes, Platform::Answer::No});
    tools.RunHelperTool(name);
    EXPECT_TRUE(opened(platform).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(materialPath).filePath(name)));

    platform.clear();
    lists.clear();
    // The file is now present, so the second run opens it with no question and no lookup.
    tools.RunHelperTool(name);
    EXPECT_TRUE(platform.messages().isEmpty());
    EXPECT_EQ(opened(platform), QStringList{QDir(materialPath).filePath(name)});
    EXPECT_TRUE(lists.isEmpty());
}

TEST_F(HelperToolsNet, TheTitleMustMatchExactlyAndTheFirstProductWins)
{
    const QString good = servers->http(u8("/files/简易网站服务器.exe"));
    const QString missing = servers->http(u8("/files/nothing.exe"));
    // Row 23 matches ".EXE" exactly. For ".exe", row 24 comes first, so row 25 with the missing
    // file is never used.
    products = QList<ProductRow>{{23, u8("简易网站服务器.EXE"), good},
                                 {24, u8("简易网站服务器.exe"), good},
                                 {25, u8("简易网站服务器.exe"), missing}};
    platform.setAnswers({Platform::Answer::Yes});
    tools.RunHelperTool(u8("简易网站服务器.EXE"));
    EXPECT_EQ(seen.state, DownloadProgress::State::Succeeded);
    EXPECT_EQ(tools.pendingAddress(), good);

    // Only letter case differs from every title: no address.
    QDir(materialPath).removeRecursively();
    platform.clear();
    events.clear();
    platform.setAnswers({Platform::Answer::Yes});
    // ".Exe" matches no title. The window then reports no address and starts no transfer, and the
    // only message is the fetch question.
    tools.RunHelperTool(u8("简易网站服务器.Exe"));
    EXPECT_EQ(seen.state, DownloadProgress::State::NoAddress);
    EXPECT_EQ(seen.caption, u8("简易网站服务器.Exe下载链接不存在"));
    EXPECT_EQ(seen.label, u8("简易网站服务器.Exe下载链接不存在"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(platform.messages().size(), 1);
}

TEST_F(HelperToolsNet, FailedFetchesAreReportedAndLeaveNoFile)
{
    const QString name = u8("工具.exe");
    struct Case {
        const char* what;
        QString address;
    };
    // These are a server error, a cut-off body and an address the downloader refuses before any
    // transfer.
    const QList<Case> cases = {
        {"404", servers->http(u8("/files/nothing.exe"))},
        {"server stops mid-transfer", servers->http(u8("/truncated/300000"))},
        {"not a web or ftp address", u8("file:///etc/hostname")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.clear();
        products = QList<ProductRow>{{23, name, c.address}};
        platform.setAnswers({Platform::Answer::Yes});
        tools.RunHelperTool(name);
        EXPECT_EQ(seen.state, DownloadProgress::State::Failed);
        EXPECT_TRUE(seen.label.startsWith(name + u8("下载失败：")));
        // The label carries a reason after the fixed prefix.
        EXPECT_GT(seen.label.size(), (name + u8("下载失败：")).size());
        EXPECT_EQ(platform.messages().size(), 1);  // no question to open anything
        EXPECT_TRUE(opened(platform).isEmpty());
        // The material folder is empty, so no partial file remains.
        EXPECT_TRUE(entriesOf(materialPath).isEmpty());
    }
}

TEST_F(HelperToolsNet, DecliningAContentFileLeavesTheNextToolOnTheToolList)
{
    const QString content = u8("GOM_开区配置项_170复古.TXT");
    contents = QList<ProductRow>{{60, content, servers->http(u8("/files/") + content)}};
    // Declining the fetch ends the run before any list is looked up.
    platform.setAnswers({Platform::Answer::No});
    tools.RunHelperTool(content, ProductList::Contents);
    EXPECT_TRUE(lists.isEmpty());

    platform.setAnswers({Platform::Answer::Yes, Platform::Answer::Yes});
    // This time the Contents list is consulted, and the file arrives in the material folder.
    tools.RunHelperTool(content, ProductList::Contents);
    EXPECT_EQ(lists, QList<ProductList>{ProductList::Contents});
    EXPECT_TRUE(QFileInfo::exists(QDir(materialPath).filePath(content)));

    platform.setAnswers({Platform::Answer::Yes});
    // The next tool is looked up in the Tools list, so the earlier Contents choice does not carry
    // over.
    tools.RunHelperTool(u8("rarav.exe"));
    EXPECT_EQ(lists, (QList<ProductList>{ProductList::Contents, ProductList::Tools}));
}

} // namespace
