#include "versions/versiontree.h"

#include "common/paths.h"
#include "common/platform.h"
#include "versions/versiontreelister.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Items are added in slices of at most this long, so the window keeps answering.
constexpr qint64 kSliceMs = 8;
constexpr int kItemsPerCheck = 256;
} // namespace

struct VersionTree::Pending {
    QTreeWidgetItem* parent = nullptr;
    QStringList folders;
    QStringList files;
    qsizetype next = 0;  // index over folders, then files
    bool expand = false;
};

VersionTree::VersionTree(QTreeWidget* tree, Platform& platform, Hooks hooks, QObject* parent)
    : QObject(parent), m_tree(tree), m_platform(platform), m_hooks(std::move(hooks))
{
    QStyle* style = tree->style();
    m_icons[FolderIcon] = style->standardIcon(QStyle::SP_DirIcon);
    m_icons[RootIcon] = style->standardIcon(QStyle::SP_DriveHDIcon);
    m_icons[FileIcon] = style->standardIcon(QStyle::SP_FileIcon);
    m_tree->setHeaderHidden(true);
    // Names show whole, with a horizontal scroll bar when the pane is narrow.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { activate(item); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = m_tree->itemAt(pos);
        if (!item)
            return;
        m_tree->setCurrentItem(item);
        contextRequested(item, m_tree->viewport()->mapToGlobal(pos));
    });
}

// Out of line, where Pending is complete; levels still waiting go with the tree.
VersionTree::~VersionTree() = default;

QString VersionTree::missingRootText(const QString& versionPath)
{
    return versionPath + QString::fromUtf8(" 不存在，请选择自己的传奇目录");
}

void VersionTree::rebuild(const QString& versionPath)
{
    ++m_generation;  // levels still on their way belong to the old tree
    m_pending.clear();
    m_listing.clear();
    m_tree->clear();
    m_versionPath = versionPath;
    auto* root = new QTreeWidgetItem(QStringList(versionPath));
    root->setIcon(0, m_icons[RootIcon]);
    root->setData(0, Qt::UserRole, int(RootIcon));
    m_tree->addTopLevelItem(root);
    AddFolderLevel(versionPath, root, true);
}

void VersionTree::AddFolderLevel(const QString& folder, QTreeWidgetItem* parent, bool expand)
{
    if (!parent || m_listing.contains(parent))
        return;
    m_listing.insert(parent, true);
    const quint64 generation = m_generation;
    QPointer<VersionTree> self(this);
    QThreadPool::globalInstance()->start([self, generation, parent, folder, expand] {
        FolderLevel level = ListFolderLevel(folder);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, parent, level = std::move(level), expand] {
                if (self)
                    self->levelListed(generation, parent, level.folders, level.files, expand);
            },
            Qt::QueuedConnection);
    });
}

void VersionTree::levelListed(quint64 generation, QTreeWidgetItem* parent,
                              const QStringList& folders, const QStringList& files, bool expand)
{
    if (generation != m_generation)
        return;  // the tree was rebuilt meanwhile; `parent` is gone
    auto pending = std::make_unique<Pending>();
    pending->parent = parent;
    pending->folders = folders;
    pending->files = files;
    pending->expand = expand;
    m_pending.push_back(std::move(pending));
    if (!m_batchScheduled) {
        m_batchScheduled = true;
        QTimer::singleShot(0, this, &VersionTree::addBatch);
    }
}

void VersionTree::addBatch()
{
    m_batchScheduled = false;
    QElapsedTimer clock;
    clock.start();
    while (!m_pending.empty() && clock.elapsed() < kSliceMs) {
        Pending* p = m_pending.front().get();
        const qsizetype total = p->folders.size() + p->files.size();
        QList<QTreeWidgetItem*> items;
        const qsizetype end = qMin(total, p->next + kItemsPerCheck);
        items.reserve(end - p->next);
        for (; p->next < end; ++p->next) {
            const bool isFolder = p->next < p->folders.size();
            const QString& name = isFolder ? p->folders.at(p->next)
                                           : p->files.at(p->next - p->folders.size());
            auto* item = new QTreeWidgetItem(QStringList(name));
            item->setIcon(0, m_icons[isFolder ? FolderIcon : FileIcon]);
            item->setData(0, Qt::UserRole, int(isFolder ? FolderIcon : FileIcon));
            items.append(item);
        }
        p->parent->addChildren(items);
        if (p->next < total)
            continue;
        QTreeWidgetItem* parent = p->parent;
        const bool expand = p->expand;
        m_pending.pop_front();
        m_listing.remove(parent);
        if (expand && parent->childCount() > 0)
            parent->setExpanded(true);
        emit levelAdded(parent);
    }
    if (!m_pending.empty()) {
        m_batchScheduled = true;
        QTimer::singleShot(0, this, &VersionTree::addBatch);
    } else if (m_listing.isEmpty()) {
        emit idle();
    }
}

QString VersionTree::VersionItemPath(const QTreeWidgetItem* item) const
{
    if (!item)
        return QString();
    QString path = item->text(0);
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        path = p->text(0) + QLatin1Char('\\') + path;
    return path;
}

bool VersionTree::checkRoot()
{
    if (paths::existsIgnoringCase(m_versionPath))
        return true;
    m_platform.message(missingRootText(m_versionPath), Platform::defaultCaption(),
                       Platform::Buttons::Ok, Platform::Icon::None, m_tree);
    return false;
}

void VersionTree::activate(QTreeWidgetItem* item)
{
    if (!checkRoot())
        return;
    if (!item || !item->parent())
        return;  // the root stands for the version itself
    const QString path = VersionItemPath(item);
    if (item->text(0).contains(QLatin1Char('.'))) {
        const QString real = paths::resolveExisting(path);
        // A folder named like a file ("v1.0") is listed, never opened as an empty document.
        if (real.isEmpty() || !QFileInfo(real).isDir()) {
            if (m_hooks.openInTab)
                m_hooks.openInTab(real.isEmpty() ? paths::native(path) : real);
            return;
        }
    }
    // A level that is there (or on its way) is left to the tree's own expand and collapse.
    if (!item->isExpanded() && item->childCount() == 0)
        AddFolderLevel(path, item, true);
}

void VersionTree::contextRequested(QTreeWidgetItem* item, const QPoint& globalPos)
{
    if (!checkRoot())
        return;
    if (!item || !item->parent())
        return;
    m_contextItemPath = VersionItemPath(item);
    if (m_hooks.showContextMenu)
        m_hooks.showContextMenu(globalPos);
}

QString ApplyVersionPath(QComboBox* combo, VersionTree& tree,
                         const std::function<void(const QString&)>& store)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return QString();
    QString path = text;
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
#ifndef Q_OS_WIN
    // The folder dialog here gives "/" separators; a trailing one is dropped the same way.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
#endif
    if (store)
        store(path);
    tree.rebuild(path);
    bool listed = false;
    for (int i = 0; i < combo->count() && !listed; ++i)
        listed = combo->itemText(i) == path;
    if (!listed) {
        // Adding the first entry would make it current and replace the typed text.
        const QSignalBlocker block(combo);
        combo->addItem(path);
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
    return path;
}
