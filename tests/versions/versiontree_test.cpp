// The version tree on a fixture version: applying a path, listing levels, the full-stop rule,
// right clicks, a missing root, large folders and the width of the names' column. Qt's model
// tester watches the model through every test.
#include "common/u8.h"
#include "versions/versiontree.h"

#include "support/scriptedplatform.h"
#include "versionfixture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

class VersionTreeTest : public ::testing::Test {
protected:
    VersionTreeTest()
        : tree(&view, platform,
               {[this](const QString& p) { opened.append(p); },
                [this](const QPoint&) { ++menus; }}),
          tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::Fatal)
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

    const QAbstractItemModel& model() const { return *view.model(); }
    QModelIndex root() const { return model().index(0, 0); }
    QString text(const QModelIndex& index) const { return model().data(index).toString(); }
    int kind(const QModelIndex& index) const { return model().data(index, Qt::UserRole).toInt(); }

    // The row named `name` under `parent` (found through the model's interface alone).
    QModelIndex child(const QModelIndex& parent, const QString& name) const
    {
        for (int i = 0; parent.isValid() && i < model().rowCount(parent); ++i) {
            if (text(model().index(i, 0, parent)) == name)
                return model().index(i, 0, parent);
        }
        return QModelIndex();
    }

    QStringList names(const QModelIndex& parent) const
    {
        QStringList out;
        for (int i = 0; i < model().rowCount(parent); ++i)
            out.append(text(model().index(i, 0, parent)));
        return out;
    }

    // Double-clicks its way down from the root and returns the row.
    QModelIndex open(const QStringList& path)
    {
        QModelIndex index = root();
        for (const QString& name : path) {
            if (model().rowCount(index) == 0) {
                tree.activate(index);
                settle();
            }
            index = child(index, name);
            if (!index.isValid())
                return index;
        }
        return index;
    }

    VersionFixture version;
    QTreeView view;
    QComboBox combo;
    ScriptedPlatform platform;
    QStringList opened;
    QStringList stored;
    int menus = 0;
    VersionTree tree;
    QAbstractItemModelTester tester;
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
    EXPECT_EQ(text(this->root()), root);

    // Another letter case is another entry: the comparison is byte for byte.
    const QString other = root.left(root.size() - 3) + root.right(3).toUpper();
    apply(other);
    EXPECT_EQ(comboEntries(combo), (QStringList{root, other}));
    EXPECT_EQ(stored, (QStringList{root, root, root, other}));

    // An empty combo changes nothing.
    EXPECT_TRUE(apply(QString()).isEmpty());
    EXPECT_EQ(stored.size(), 4);
    EXPECT_EQ(text(this->root()), other);
    EXPECT_EQ(model().rowCount(), 1);
}

TEST_F(VersionTreeTest, RootLevelListsFoldersThenFilesAndOpens)
{
    QFile hidden(version.path(QStringLiteral(".hidden")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    apply(version.root());
    ASSERT_EQ(model().rowCount(), 1);
    const QModelIndex top = root();
    EXPECT_EQ(text(top), version.root());
    EXPECT_EQ(kind(top), int(VersionTree::RootIcon));
    EXPECT_TRUE(view.isExpanded(top));

    // Folders first, then files, each in the order Windows lists them (upper-cased names).
    EXPECT_EQ(names(top), (QStringList{u8("Mir200"), u8("mud2"), u8("登录器配置器"),
                                       u8(".hidden"), u8("Config.ini")}));
    for (int i = 0; i < model().rowCount(top); ++i) {
        const QModelIndex entry = model().index(i, 0, top);
        EXPECT_EQ(kind(entry), int(i < 3 ? VersionTree::FolderIcon : VersionTree::FileIcon));
        // Each kind shows its own icon, and a file never offers to expand.
        EXPECT_FALSE(model().data(entry, Qt::DecorationRole).value<QIcon>().isNull());
        EXPECT_EQ(bool(model().flags(entry) & Qt::ItemNeverHasChildren), i >= 3);
    }
    EXPECT_EQ(tree.VersionItemPath(child(top, u8("Mir200"))), version.root() + u8("\\Mir200"));
}

TEST_F(VersionTreeTest, DoubleClickFollowsTheFullStopRule)
{
    apply(version.root());
    const QModelIndex envir = open({u8("Mir200"), u8("Envir")});
    ASSERT_TRUE(envir.isValid());
    EXPECT_TRUE(view.isExpanded(envir.parent()));  // a level added by a double click opens
    tree.activate(envir);
    settle();
    EXPECT_EQ(tree.VersionItemPath(envir), version.root() + u8("\\Mir200\\Envir"));

    // A file opens in the editor under its real path.
    tree.activate(child(envir, u8("MonGen.txt")));
    EXPECT_EQ(opened, QStringList{version.path(u8("Mir200/Envir/MonGen.txt"))});

    // A folder with a full stop is listed, never opened as an empty document; a file
    // without one is taken for a folder and lists nothing.
    opened.clear();
    const QModelIndex patch = child(envir, u8("v1.85补丁"));
    tree.activate(patch);
    settle();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(names(patch), QStringList{u8("说明.txt")});
    opened.clear();
    const QModelIndex readme = child(envir, u8("README"));
    tree.activate(readme);
    settle();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(model().rowCount(readme), 0);

    // A folder's level is added once, Chinese names included.
    const QModelIndex quest = child(envir, u8("questdiary"));
    tree.activate(quest);
    settle();
    EXPECT_EQ(names(quest), QStringList{u8("任务")});
    view.collapse(quest);
    tree.activate(quest);
    settle();
    EXPECT_EQ(names(quest), QStringList{u8("任务")});
    tree.activate(child(quest, u8("任务")));
    settle();
    const QModelIndex script = child(child(quest, u8("任务")), u8("传送.txt"));
    ASSERT_TRUE(script.isValid());
    tree.activate(script);
    EXPECT_EQ(opened.last(), version.path(u8("Mir200/Envir/questdiary/任务/传送.txt")));
    EXPECT_EQ(tree.VersionItemPath(script), version.root() + u8("\\Mir200\\Envir\\questdiary\\任务\\传送.txt"));

    // Earlier rows keep their paths while levels are added under their neighbours.
    EXPECT_EQ(tree.VersionItemPath(patch), version.root() + u8("\\Mir200\\Envir\\v1.85补丁"));

    // The root stands for the version itself.
    opened.clear();
    tree.activate(root());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(VersionTreeTest, RightClickRemembersFilesAndFoldersButNotTheRoot)
{
    apply(version.root());
    view.resize(400, 600);
    view.show();
    const QModelIndex envir = open({u8("Mir200"), u8("Envir")});
    tree.activate(envir);
    settle();
    const QModelIndex file = child(envir, u8("MonGen.txt"));
    view.scrollTo(file);
    // Through the view's own signal: the clicked row becomes the selection first.
    emit view.customContextMenuRequested(view.visualRect(file).center());
    EXPECT_EQ(view.currentIndex(), file);
    EXPECT_EQ(tree.ContextItemPath(), version.root() + u8("\\Mir200\\Envir\\MonGen.txt"));
    EXPECT_EQ(menus, 1);

    tree.contextRequested(envir, QPoint());
    EXPECT_EQ(tree.ContextItemPath(), version.root() + u8("\\Mir200\\Envir"));
    EXPECT_EQ(menus, 2);

    tree.contextRequested(root(), QPoint());
    EXPECT_EQ(tree.ContextItemPath(), version.root() + u8("\\Mir200\\Envir"));
    EXPECT_EQ(menus, 2);
}

TEST_F(VersionTreeTest, AMissingRootIsReportedAndNothingElseHappens)
{
    apply(version.root());
    const QModelIndex mir = child(root(), u8("Mir200"));
    const QModelIndex config = child(root(), u8("Config.ini"));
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
    EXPECT_EQ(model().rowCount(mir), 0);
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
    EXPECT_EQ(names(root()),
              (QStringList{u8("10"), u8("9"), u8("a"), u8("B2"), u8("b_dir"), u8("Z"), u8("_x"),
                           u8("传奇"), u8("1.txt"), u8("A.txt"), u8("b.TXT"), u8("z.txt"),
                           u8("_a.txt")}));
}

// A tree that goes away while a level is still being listed takes its model along and leaves
// the view empty; the level, when it comes, finds nothing to touch. The view takes a new tree
// afterwards.
TEST(VersionTreeLifetime, DestroyedMidListing)
{
    QTemporaryDir big;
    for (int i = 0; i < 3000; ++i) {
        QFile f(big.filePath(QStringLiteral("file%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ScriptedPlatform platform;
    QTreeView view;
    for (int round = 0; round < 3; ++round) {
        auto* tree = new VersionTree(&view, platform, {});
        tree->rebuild(big.path());
        ASSERT_TRUE(tree->busy());
        ASSERT_EQ(view.model()->rowCount(), 1);
        delete tree;
        EXPECT_EQ(view.model(), nullptr) << "round " << round;
        QDeadlineTimer settleTime(300);
        while (!settleTime.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(view.model(), nullptr) << "round " << round;
    }
    VersionTree tree(&view, platform, {});
    tree.rebuild(big.path());
    QDeadlineTimer deadline(20000);
    while (tree.busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(view.model()->rowCount(view.model()->index(0, 0)), 3000);
}

// A big level goes in a slice per turn of the event loop, so the view never lays out all of it
// at once. The column is as wide as the level's widest name from the first slice on, though
// that name is in the last; the level counts as added, and the tree as idle, once it is whole.
// Another path applied meanwhile drops the rest of it.
TEST_F(VersionTreeTest, ALargeLevelGoesInSliceBySlice)
{
    QTemporaryDir big;
    for (int i = 0; i < 100; ++i)
        QDir(big.path()).mkdir(QStringLiteral("dir%1").arg(i));
    for (int i = 0; i < 10000; ++i) {
        QFile f(big.filePath(QStringLiteral("file%1.txt").arg(i)));
        f.open(QIODevice::WriteOnly);
    }
    const QString widest = u8("zz最后一个很长很长的脚本文件名_WWWWWWWWWWWWWWWWWWWW.txt");
    QFile(big.filePath(widest)).open(QIODevice::WriteOnly);
    constexpr int kRows = 10101;
    static_assert(kRows > VersionTree::kSliceRows && kRows <= 2 * VersionTree::kSliceRows);

    QList<std::pair<int, int>> inserted;
    QList<int> widths;  // the column's width as each slice comes in
    QObject::connect(&model(), &QAbstractItemModel::rowsInserted, &view,
                     [&](const QModelIndex& parent, int first, int last) {
                         if (parent == root()) {
                             inserted.append({first, last});
                             widths.append(view.columnWidth(0));
                         }
                     });
    QList<QModelIndex> added;
    int idles = 0;
    QObject::connect(&tree, &VersionTree::levelAdded, &view, [&](const QModelIndex& p) { added.append(p); });
    QObject::connect(&tree, &VersionTree::idle, &view, [&] { ++idles; });
    view.resize(160, 300);
    view.show();
    combo.setEditText(big.path());
    ApplyVersionPath(&combo, tree, {});
    EXPECT_TRUE(tree.busy());  // returns before the level is there
    EXPECT_EQ(model().rowCount(root()), 0);
    settle();
    constexpr int kSlice = int(VersionTree::kSliceRows);
    EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{0, kSlice - 1}, {kSlice, kRows - 1}}));
    EXPECT_EQ(added, QList<QModelIndex>{root()});
    EXPECT_EQ(idles, 1);
    ASSERT_EQ(model().rowCount(root()), kRows);
    EXPECT_EQ(kind(model().index(99, 0, root())), int(VersionTree::FolderIcon));
    EXPECT_EQ(kind(model().index(100, 0, root())), int(VersionTree::FileIcon));
    EXPECT_TRUE(view.isExpanded(root()));
    const QModelIndex last = model().index(kRows - 1, 0, root());
    ASSERT_EQ(text(last), widest);
    const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    EXPECT_GE(view.visualRect(last).width(),
              icon + QFontMetrics(view.font()).horizontalAdvance(widest));
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths[1], view.columnWidth(0))
        << "the column widened only once the widest name came in";

    // Applying another path while a level is on its way, or still going in, drops that level.
    for (const bool midway : {false, true}) {
        combo.setEditText(big.path());
        ApplyVersionPath(&combo, tree, {});
        if (midway) {
            QEventLoop firstSlice;  // left as soon as the event that brought the first slice ends
            const auto seen = QObject::connect(&model(), &QAbstractItemModel::rowsInserted,
                                               &firstSlice, &QEventLoop::quit);
            QTimer::singleShot(20000, &firstSlice, &QEventLoop::quit);
            firstSlice.exec();
            QObject::disconnect(seen);
            ASSERT_EQ(model().rowCount(root()), kSlice);
            EXPECT_TRUE(tree.busy());
        }
        apply(version.root());
        EXPECT_EQ(model().rowCount(), 1);
        EXPECT_EQ(model().rowCount(root()), 4) << "midway " << midway;
    }
}

// The names' column is as wide as the widest name of the levels shown, wherever in a big level
// that name is, so a narrow pane scrolls sideways instead of cutting it; it follows expanding,
// collapsing and another font.
TEST_F(VersionTreeTest, TheColumnFitsTheWidestNameShown)
{
    QTemporaryDir dir;
    QDir top(dir.path());
    const QString longFile = u8("最后一个很长很长的脚本文件名_WWWWWWWWWWWWWWWW.txt");
    const QString longer = u8("子目录里更长更长更长的名字_WWWWWWWWWWWWWWWWWWWWWWWW.txt");
    top.mkdir(u8("sub"));
    for (int i = 0; i < 3000; ++i) {
        QFile f(top.filePath(QStringLiteral("a%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const QString& path : {top.filePath(u8("zz") + longFile), top.filePath(u8("sub/") + longer)}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    view.resize(160, 300);
    view.show();
    apply(dir.path());

    // The whole row fits: indentation, icon and the name's own width.
    const auto fits = [&](const QModelIndex& index) {
        const QRect row = view.visualRect(index);  // the row after its indentation
        const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
        const int textWidth = QFontMetrics(view.font()).horizontalAdvance(text(index));
        return row.width() >= icon + textWidth;
    };
    const QModelIndex last = model().index(model().rowCount(root()) - 1, 0, root());
    ASSERT_EQ(text(last), u8("zz") + longFile);
    EXPECT_TRUE(fits(last));
    const int levelWidth = view.columnWidth(0);
    EXPECT_LT(levelWidth, view.indentation() * 2 + QFontMetrics(view.font()).horizontalAdvance(text(last)) + 60);
    QCoreApplication::processEvents();
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);

    const QModelIndex sub = child(root(), u8("sub"));
    tree.activate(sub);
    settle();
    const QModelIndex deep = model().index(0, 0, sub);
    EXPECT_TRUE(fits(deep));
    EXPECT_GT(view.columnWidth(0), levelWidth);
    view.collapse(sub);
    EXPECT_EQ(view.columnWidth(0), levelWidth);
    view.expand(sub);

    QFont bigger = view.font();
    bigger.setPointSizeF(bigger.pointSizeF() * 2);
    view.setFont(bigger);
    EXPECT_TRUE(fits(deep));
    EXPECT_TRUE(fits(last));
}

TEST(NameWidthGauge, AgreesWithTheFontWithinAPixelOrTwo)
{
    const QFont font;
    const QFontMetricsF exact(font);
    NameWidthGauge gauge(font);
    const QStringList names{u8("Config.ini"), u8("MonGen.txt"), u8("iiiiiiiiiiii"), u8("WWWW"),
                            u8("任务"), u8("传送脚本.txt"), u8("v1.85补丁"), u8("QFunction-0.txt"),
                            u8(""), u8("𠀀x.txt")};
    for (const QString& name : names)
        EXPECT_NEAR(gauge.width(name), exact.horizontalAdvance(name), 2.0) << name.toStdString();

    // The widest is the one the font finds widest, found again after a font change.
    const QStringList level{u8("iiiiiiiiiiii"), u8("WWWWWWWW"), u8("任务"), u8("a.txt")};
    qsizetype expected = 0;
    for (qsizetype i = 1; i < level.size(); ++i) {
        if (exact.horizontalAdvance(level[i]) > exact.horizontalAdvance(level[expected]))
            expected = i;
    }
    EXPECT_EQ(gauge.widest(level).index, expected);
    QFont bigger = font;
    bigger.setPointSizeF(font.pointSizeF() * 3);
    gauge.setFont(bigger);
    EXPECT_NEAR(gauge.widest(level).width, QFontMetricsF(bigger).horizontalAdvance(level[expected]), 3.0);
    EXPECT_EQ(gauge.widest({}).index, -1);
}

} // namespace
