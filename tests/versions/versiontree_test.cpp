// The version tree on a fixture version: applying a path, listing levels, the full-stop rule,
// right clicks, a missing root, and large folders.
#include "common/u8.h"
#include "versions/versiontree.h"

#include "support/scriptedplatform.h"
#include "versionfixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class VersionTreeTest : public ::testing::Test {
protected:
    VersionTreeTest()
        : tree(&widget, platform,
               {[this](const QString& p) { opened.append(p); },
                [this](const QPoint&) { ++menus; }})
    {
        combo.setEditable(true);
    }

    void settle()
    {
        QDeadlineTimer deadline(20000);
        while ((tree.busy() || !QCoreApplication::instance()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        ASSERT_FALSE(tree.busy());
    }

    QString apply(const QString& text)
    {
        combo.setEditText(text);
        const QString result = ApplyVersionPath(&combo, tree, [this](const QString& p) { stored.append(p); });
        settle();
        return result;
    }

    static QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& name)
    {
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        }
        return nullptr;
    }

    static QStringList names(QTreeWidgetItem* parent)
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out.append(parent->child(i)->text(0));
        return out;
    }

    // Double-clicks its way down from the root and returns the item.
    QTreeWidgetItem* open(const QStringList& names)
    {
        QTreeWidgetItem* item = widget.topLevelItem(0);
        for (const QString& name : names) {
            if (item->childCount() == 0) {
                tree.activate(item);
                settle();
            }
            item = child(item, name);
            if (!item)
                return nullptr;
        }
        return item;
    }

    VersionFixture version;
    QTreeWidget widget;
    QComboBox combo;
    ScriptedPlatform platform;
    QStringList opened;
    QStringList stored;
    int menus = 0;
    VersionTree tree;
};

QStringList comboEntries(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out.append(combo.itemText(i));
    return out;
}

TEST_F(VersionTreeTest, ApplyingAPathKeepsEachPathOnceComparedExactly)
{
    const QString root = version.root();
    EXPECT_EQ(apply(root), root);
    EXPECT_EQ(comboEntries(combo), QStringList{root});
    EXPECT_EQ(combo.currentText(), root);  // the typed text survives the first list entry

    apply(root);  // the first entry chosen again
    EXPECT_EQ(comboEntries(combo), QStringList{root});

    // One trailing backslash goes, as the folder dialog returns a drive root with one.
    EXPECT_EQ(apply(root + QLatin1Char('\\')), root);
    EXPECT_EQ(comboEntries(combo), QStringList{root});
    EXPECT_EQ(combo.currentText(), root + QLatin1Char('\\'));
    EXPECT_EQ(widget.topLevelItem(0)->text(0), root);

    // Another letter case is another entry: the comparison is byte for byte.
    const QString other = root.left(root.size() - 3) + root.right(3).toUpper();
    apply(other);
    EXPECT_EQ(comboEntries(combo), (QStringList{root, other}));
    EXPECT_EQ(stored, (QStringList{root, root, root, other}));

    // An empty combo changes nothing.
    EXPECT_TRUE(apply(QString()).isEmpty());
    EXPECT_EQ(stored.size(), 4);
    EXPECT_EQ(widget.topLevelItem(0)->text(0), other);
}

TEST_F(VersionTreeTest, RootLevelListsFoldersThenFilesAndOpens)
{
    QFile hidden(version.path(QStringLiteral(".hidden")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    apply(version.root());
    ASSERT_EQ(widget.topLevelItemCount(), 1);
    QTreeWidgetItem* root = widget.topLevelItem(0);
    EXPECT_EQ(root->text(0), version.root());
    EXPECT_EQ(root->data(0, Qt::UserRole).toInt(), int(VersionTree::RootIcon));
    EXPECT_TRUE(root->isExpanded());

    // Folders first, then files, each in the order Windows lists them (upper-cased names).
    EXPECT_EQ(names(root), (QStringList{u8("Mir200"), u8("mud2"), u8("登录器配置器"),
                                        u8(".hidden"), u8("Config.ini")}));
    for (int i = 0; i < root->childCount(); ++i) {
        EXPECT_EQ(root->child(i)->data(0, Qt::UserRole).toInt(),
                  int(i < 3 ? VersionTree::FolderIcon : VersionTree::FileIcon));
    }
    EXPECT_EQ(tree.VersionItemPath(child(root, u8("Mir200"))), version.root() + u8("\\Mir200"));
}

TEST_F(VersionTreeTest, DoubleClickFollowsTheFullStopRule)
{
    apply(version.root());
    QTreeWidgetItem* envir = open({u8("Mir200"), u8("Envir")});
    ASSERT_TRUE(envir);
    EXPECT_TRUE(envir->parent()->isExpanded());  // a level added by a double click opens
    tree.activate(envir);
    settle();
    EXPECT_EQ(tree.VersionItemPath(envir), version.root() + u8("\\Mir200\\Envir"));

    // A file opens in the editor under its real path.
    tree.activate(child(envir, u8("MonGen.txt")));
    EXPECT_EQ(opened, QStringList{version.path(u8("Mir200/Envir/MonGen.txt"))});

    // A folder with a full stop is listed, never opened as an empty document; a file
    // without one is taken for a folder and lists nothing.
    opened.clear();
    QTreeWidgetItem* patch = child(envir, u8("v1.85补丁"));
    tree.activate(patch);
    settle();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(names(patch), QStringList{u8("说明.txt")});
    opened.clear();
    QTreeWidgetItem* readme = child(envir, u8("README"));
    tree.activate(readme);
    settle();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(readme->childCount(), 0);

    // A folder's level is added once, Chinese names included.
    QTreeWidgetItem* quest = child(envir, u8("questdiary"));
    tree.activate(quest);
    settle();
    EXPECT_EQ(names(quest), QStringList{u8("任务")});
    quest->setExpanded(false);
    tree.activate(quest);
    settle();
    EXPECT_EQ(names(quest), QStringList{u8("任务")});
    tree.activate(child(quest, u8("任务")));
    settle();
    QTreeWidgetItem* script = child(child(quest, u8("任务")), u8("传送.txt"));
    ASSERT_TRUE(script);
    tree.activate(script);
    EXPECT_EQ(opened.last(), version.path(u8("Mir200/Envir/questdiary/任务/传送.txt")));

    // The root stands for the version itself.
    opened.clear();
    tree.activate(widget.topLevelItem(0));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(VersionTreeTest, RightClickRemembersFilesAndFoldersButNotTheRoot)
{
    apply(version.root());
    widget.resize(400, 600);
    widget.show();
    QTreeWidgetItem* envir = open({u8("Mir200"), u8("Envir")});
    tree.activate(envir);
    settle();
    QTreeWidgetItem* file = child(envir, u8("MonGen.txt"));
    widget.scrollToItem(file);
    // Through the widget's own signal: the clicked item becomes the selection first.
    emit widget.customContextMenuRequested(widget.visualItemRect(file).center());
    EXPECT_EQ(widget.currentItem(), file);
    EXPECT_EQ(tree.ContextItemPath(), version.root() + u8("\\Mir200\\Envir\\MonGen.txt"));
    EXPECT_EQ(menus, 1);

    tree.contextRequested(envir, QPoint());
    EXPECT_EQ(tree.ContextItemPath(), version.root() + u8("\\Mir200\\Envir"));
    EXPECT_EQ(menus, 2);

    tree.contextRequested(widget.topLevelItem(0), QPoint());
    EXPECT_EQ(tree.ContextItemPath(), version.root() + u8("\\Mir200\\Envir"));
    EXPECT_EQ(menus, 2);
}

TEST_F(VersionTreeTest, AMissingRootIsReportedAndNothingElseHappens)
{
    apply(version.root());
    QTreeWidgetItem* mir = child(widget.topLevelItem(0), u8("Mir200"));
    QTreeWidgetItem* config = child(widget.topLevelItem(0), u8("Config.ini"));
    ASSERT_TRUE(QDir().rename(version.root(), version.root() + u8("-gone")));

    tree.activate(config);
    tree.activate(mir);
    tree.contextRequested(config, QPoint());
    settle();
    const QString text = version.root() + u8(" 不存在，请选择自己的传奇目录");
    EXPECT_EQ(platform.messageTexts(), (QStringList{text, text, text}));
    EXPECT_EQ(platform.messages().first().buttons, Platform::Buttons::Ok);
    EXPECT_EQ(platform.messages().first().caption, Platform::defaultCaption());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(mir->childCount(), 0);
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(tree.ContextItemPath().isEmpty());
}

TEST_F(VersionTreeTest, LevelsComeInWindowsOrderWhateverTheFileSystemGives)
{
    QTemporaryDir dir;
    for (const char* name : {"b_dir", "B2", "a", "_x", "Z", "10", "9", "传奇"})
        QDir(dir.path()).mkdir(u8(name));
    for (const char* name : {"z.txt", "A.txt", "_a.txt", "b.TXT", "1.txt"}) {
        QFile f(QDir(dir.path()).filePath(u8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    apply(dir.path());
    EXPECT_EQ(names(widget.topLevelItem(0)),
              (QStringList{u8("10"), u8("9"), u8("a"), u8("B2"), u8("b_dir"), u8("Z"), u8("_x"),
                           u8("传奇"), u8("1.txt"), u8("A.txt"), u8("b.TXT"), u8("z.txt"),
                           u8("_a.txt")}));
}

// A tree that goes away while levels are still being listed or added frees them and leaves
// nothing behind that could touch it later.
TEST(VersionTreeLifetime, DestroyedMidListing)
{
    QTemporaryDir big;
    for (int i = 0; i < 3000; ++i) {
        QFile f(big.filePath(QStringLiteral("file%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ScriptedPlatform platform;
    QTreeWidget widget;
    for (int round = 0; round < 2; ++round) {
        auto* tree = new VersionTree(&widget, platform, {});
        tree->rebuild(big.path());
        // The first round goes while the level is on its way, the second once it is partly added.
        if (round == 1) {
            QDeadlineTimer deadline(20000);
            while (widget.topLevelItem(0)->childCount() == 0 && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const int added = widget.topLevelItem(0)->childCount();
        delete tree;
        QDeadlineTimer settleTime(300);
        while (!settleTime.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(widget.topLevelItem(0)->childCount(), added) << "round " << round;
        widget.clear();
    }
}

TEST_F(VersionTreeTest, ALargeLevelArrivesInSlicesWhileEventsRun)
{
    QTemporaryDir big;
    for (int i = 0; i < 100; ++i)
        QDir(big.path()).mkdir(QStringLiteral("dir%1").arg(i));
    for (int i = 0; i < 10000; ++i) {
        QFile f(big.filePath(QStringLiteral("file%1.txt").arg(i)));
        f.open(QIODevice::WriteOnly);
    }
    // A timer that runs during the listing sees the level partly added.
    QList<int> seen;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (widget.topLevelItemCount())
            seen.append(widget.topLevelItem(0)->childCount());
    });
    probe.start(0);
    combo.setEditText(big.path());
    ApplyVersionPath(&combo, tree, {});
    EXPECT_TRUE(tree.busy());  // returns before the level is there
    settle();
    probe.stop();
    QTreeWidgetItem* root = widget.topLevelItem(0);
    ASSERT_EQ(root->childCount(), 10100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(root->child(i)->data(0, Qt::UserRole).toInt(), int(VersionTree::FolderIcon));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int n) { return n > 0 && n < 10100; }));

    // Applying another path while a level is on its way drops that level.
    combo.setEditText(big.path());
    ApplyVersionPath(&combo, tree, {});
    apply(version.root());
    EXPECT_EQ(widget.topLevelItemCount(), 1);
    EXPECT_EQ(widget.topLevelItem(0)->childCount(), 4);
}

} // namespace
