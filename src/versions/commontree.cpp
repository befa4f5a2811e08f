/*
 * Fills a QTreeWidget with 29 fixed entries under three headings and routes each double click by
 * the entry's index in tree order. Scripts and folders resolve under the version path, tools go to
 * the runTool hook by file name, and the batch-update and other-tools entries call their hooks.
 * Items made by addShortcut are skipped by the index walk, so the fixed indexes and those of
 * loaded packages stay put. Packages loaded from the hook sit under "其他工具" with indexes from 29 up
 * and run as their text plus ".zip". Each action except a shortcut with needsVersion false first
 * checks that the version folder exists.
 */
#include "versions/commontree.h"

#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "versions/versiontree.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace {

using Kind = CommonTree::Kind;

// A path with a drive letter, on a system without drive letters.
bool isOnAnotherSystem(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    // Example: "D:\Mirserver" has a ':' at position 1 after the ASCII letter 'D', so it counts as
    // foreign here; on Windows the answer is always false.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).unicode() < 128
           && path.at(0).isLetter();
#endif
}

// Item 0, 18 and 28 are headings at the top level; the others sit under the heading before them.
const CommonTree::Fixed kItems[CommonTree::kFixedItems] = {
    {"版本快捷修改", Kind::Heading, ""},
    {"QManage(登录脚本)", Kind::Script, "\\Mir200\\Envir\\MapQuest_def\\QManage.txt"},
    {"QFunction-0(功能脚本)", Kind::Script, "\\Mir200\\Envir\\Market_Def\\QFunction-0.txt"},
    {"MerChant(功能NPC)", Kind::Script, "\\Mir200\\Envir\\MerChant.txt"},
    {"MapInfo(地图文件)", Kind::Script, "\\Mir200\\Envir\\MapInfo.txt"},
    {"MonGen(刷怪文件)", Kind::Script, "\\Mir200\\Envir\\MonGen.txt"},
    {"AutoRunRobot(机器人调用)", Kind::Script, "\\Mir200\\Envir\\Robot_def\\AutoRunRobot.txt"},
    {"RobotManage(机器人配置)", Kind::Script, "\\Mir200\\Envir\\Robot_def\\RobotManage.txt"},
    {"QuestDiary(调用目录)", Kind::Folder, "\\Mir200\\Envir\\QuestDiary"},
    {"Market_Def(NPC目录)", Kind::Folder, "\\Mir200\\Envir\\Market_Def"},
    {"Envir(核心目录)", Kind::Folder, "\\Mir200\\Envir"},
    {"Map(地图目录)", Kind::Folder, "\\Mir200\\map"},
    {"MonItems(爆率目录)", Kind::Folder, "\\Mir200\\Envir\\MonItems"},
    {"DB(数据库目录)", Kind::Folder, "\\Mud2\\DB"},
    {"说明书", Kind::EngineTool, "说明书.chm"},
    {"WIL编辑器", Kind::EngineTool, "WIL编辑器.exe"},
    {"rarav", Kind::Tool, "rarav.exe"},
    {"变量查询工具", Kind::Tool, "变量查询工具.exe"},
    {"常用工具", Kind::Heading, ""},
    {"多区批量更新", Kind::BatchUpdate, ""},
    {"爆率工具", Kind::NamedTool, ".exe"},
    {"手心输入法", Kind::NamedTool, ".exe"},
    {"DBC32位", Kind::NamedTool, ".exe"},
    {"DBC64", Kind::NamedTool, ".exe"},
    {"可视化刷怪", Kind::NamedTool, ".exe"},
    {"地图制作转换", Kind::NamedTool, ".exe"},
    {"图片调整大小", Kind::NamedTool, ".exe"},
    {"图片去水印", Kind::NamedTool, ".exe"},
    {"其他工具", Kind::OtherTools, ""},
};

// Tool packages with these ids or lower are the fixed tools above, already in the tree.
constexpr int kLastFixedToolId = 22;

// Must match the heading rows of kItems; populate needs index 0 to be a heading, or the first
// items would have no parent to join.
bool isHeading(int index) { return index == 0 || index == 18 || index == 28; }

// A version path as it is on disk, or as it would be created next to what exists.
QString onDisk(const QString& path)
{
    const QString real = paths::resolveExisting(path);
    return real.isEmpty() ? paths::resolveExistingPrefix(path) : real;
}

} // namespace

const CommonTree::Fixed& CommonTree::fixedItem(int index)
{
    // index must lie in 0..kFixedItems-1.
    return kItems[index];
}

CommonTree::CommonTree(QTreeWidget* tree, Platform& platform, Hooks hooks, QObject* parent)
    : QObject(parent), m_tree(tree), m_platform(platform), m_hooks(std::move(hooks))
{
    m_tree->setHeaderHidden(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The tree is filled before the double-click handler is connected.
    populate();
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { activate(item); });
}

void CommonTree::populate()
{
    m_tree->clear();
    QTreeWidgetItem* heading = nullptr;
    for (int i = 0; i < kFixedItems; ++i) {
        auto* item = new QTreeWidgetItem(QStringList(u8(kItems[i].text)));
        if (isHeading(i)) {
            m_tree->addTopLevelItem(item);
            heading = item;
        } else {
            // heading is the last top-level item made: items 1 to 17 go under 0 and 19 to 27 under
            // 18, and 28 starts with no children.
            heading->addChild(item);
        }
    }
    m_tree->expandAll();
}

QTreeWidgetItem* CommonTree::itemAt(int index) const
{
    int i = 0;
    // Walks depth-first in tree order; visiting a shortcut undoes the loop's increment, so it
    // takes no index. Example: a shortcut placed after item 3 is skipped and the next fixed item
    // is still 4.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it, ++i) {
        if (isShortcut(*it)) {
            --i;
            continue;
        }
        if (i == index)
            return *it;
    }
    return nullptr;
}

int CommonTree::indexOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    // Shortcuts have no index, so they report -1 like unknown items.
    if (isShortcut(item))
        return -1;
    int i = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it, ++i) {
        if (isShortcut(*it)) {
            --i;
            continue;
        }
        if (*it == item)
            return i;
    }
    return -1;
}

int CommonTree::itemCount() const
{
    int n = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        ++n;
    // Shortcuts are subtracted, so the count is 29 until the first package is loaded.
    n -= int(m_shortcuts.size());
    return n;
}

void CommonTree::activate(QTreeWidgetItem* item)
{
    const auto shortcut = std::find_if(m_shortcuts.cbegin(), m_shortcuts.cend(),
                                       [item](const Shortcut& s) { return s.item == item; });
    // Only a shortcut with needsVersion false opens before the folder check.
    if (shortcut != m_shortcuts.cend() && !shortcut->needsVersion) {
        shortcut->open();
        return;
    }
    const QString versionPath = m_hooks.versionPath ? m_hooks.versionPath() : QString();
    // With no version folder the click's own action is dropped: the folder is opened or created
    // instead, unless it names a drive on another system.
    if (!paths::existsIgnoringCase(versionPath)) {
        if (isOnAnotherSystem(versionPath)) {
            // "D:\Mirserver" names no place here: creating it would make a folder "D:".
            m_platform.message(VersionTree::missingRootText(versionPath), Platform::defaultCaption(),
                               Platform::Buttons::Ok, Platform::Icon::None, m_tree);
            return;
        }
        OpenPathOrCreate(m_platform, versionPath);
        return;
    }
    if (shortcut != m_shortcuts.cend()) {
        shortcut->open();
        return;
    }
    const int index = indexOf(item);
    if (index < 0)
        return;
    auto runTool = [this](const QString& fileName) {
        if (m_hooks.runTool)
            m_hooks.runTool(fileName);
    };
    // Indexes from kFixedItems up are loaded packages, run by their shown text plus ".zip".
    if (index >= kFixedItems) {
        runTool(item->text(0) + QStringLiteral(".zip"));
        return;
    }
    const Fixed& fixed = kItems[index];
    switch (fixed.kind) {
    case Kind::Heading:
        break;
    case Kind::Script:
        if (m_hooks.openScript)
            m_hooks.openScript(onDisk(paths::join(versionPath, u8(fixed.argument))));
        break;
    case Kind::Folder:
        OpenPathOrCreate(m_platform, paths::join(versionPath, u8(fixed.argument)));
        break;
    case Kind::Tool:
        runTool(u8(fixed.argument));
        break;
    case Kind::EngineTool:
        // The engine kind is prefixed to the file name; without the hook the bare name is used.
        runTool((m_hooks.engineKind ? m_hooks.engineKind() : QString()) + u8(fixed.argument));
        break;
    case Kind::NamedTool:
        // The name is the item's text at the time of the double click.
        runTool(item->text(0) + u8(fixed.argument));
        break;
    case Kind::BatchUpdate:
        if (m_hooks.openBatchUpdate)
            m_hooks.openBatchUpdate();
        break;
    case Kind::OtherTools:
        // Loaded once per run: only while no package has been added yet. What was loaded is
        // shown at once; the view's own double-click toggle comes after this handler, so the
        // item is opened again once the event is done.
        if (itemCount() == kFixedItems) {
            LoadOtherTools();
            if (item->childCount() > 0) {
                item->setExpanded(true);
                // Zero-delay timer: it runs after the view's own toggle has closed the item, and
                // finds it again by index.
                QTimer::singleShot(0, m_tree, [this] {
                    if (QTreeWidgetItem* other = itemAt(kOtherToolsItem))
                        other->setExpanded(true);
                });
            }
        }
        break;
    }
}

void CommonTree::LoadOtherTools()
{
    if (!m_hooks.toolPackages)
        return;
    // No value means the database could not be reached; nothing is added.
    const std::optional<QList<ToolPackage>> packages = m_hooks.toolPackages();
    if (!packages)
        return;
    QTreeWidgetItem* otherTools = itemAt(kOtherToolsItem);
    if (!otherTools)
        return;
    for (const ToolPackage& package : *packages) {
        if (package.id <= kLastFixedToolId)
            continue;
        // The text shown is the title up to its first full stop; an empty title shows nothing.
        if (package.title.isEmpty())
            continue;
        // Only the text before the first full stop is shown: "Alpha.Beta" becomes "Alpha", and a
        // title with no stop is shown whole.
        otherTools->addChild(new QTreeWidgetItem(QStringList(package.title.section(QLatin1Char('.'), 0, 0))));
    }
}

void CommonTree::addShortcut(const QString& text, int after, std::function<void()> open,
                             bool needsVersion)
{
    QTreeWidgetItem* before = itemAt(after);
    // A heading, a missing index or a top-level item has no parent, so the shortcut is not added.
    QTreeWidgetItem* parent = before ? before->parent() : nullptr;
    if (!parent)
        return;
    auto* item = new QTreeWidgetItem(QStringList(text));
    // Inserted as the sibling right after `before`.
    parent->insertChild(parent->indexOfChild(before) + 1, item);
    // Kept so activate can find its action and the index walk can skip it; the item itself belongs
    // to the tree.
    m_shortcuts.append({item, std::move(open), needsVersion});
}

bool CommonTree::isShortcut(const QTreeWidgetItem* item) const
{
    return std::any_of(m_shortcuts.cbegin(), m_shortcuts.cend(),
                       [item](const Shortcut& s) { return s.item == item; });
}

#include "moc_commontree.cpp"
