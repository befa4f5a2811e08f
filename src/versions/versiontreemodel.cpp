/*
 * Keeps the version tree as a chain of Level records. Each index's internal pointer is the Level
 * that holds its row. parent() climbs through that Level's `up` and `row`, and index() descends
 * through the `below` map, keyed by row. addLevel hangs a listed level under a folder row, and
 * showMore later inserts its hidden tail, one beginInsertRows/endInsertRows pair per slice. Row
 * counts, icons and full paths all come from a level's names and its `folders` and `shown` counts.
 * setRoot replaces the whole chain inside a model reset.
 */
#include "versions/versiontreemodel.h"

#include <climits>
#include <unordered_map>

// One listed level. An index's internal pointer is the level that holds its row, so an entry
// needs nothing of its own; a folder's own level exists once it has been listed.
struct VersionTreeModel::Level {
    Level* up = nullptr;   // the level holding this folder's row; null for the top
    int row = 0;           // this folder's row in `up`
    QStringList names;     // folders first, then files
    qsizetype folders = 0;
    // Names past `shown` are held but hidden: index() refuses them and rowCount leaves them out
    // until showMore inserts them.
    qsizetype shown = 0;   // the rows the model has: the first `shown` names
    // Child levels are owned here, so dropping a level frees its whole subtree along with it.
    std::unordered_map<int, std::unique_ptr<Level>> below;  // by row, listed folders only
};

VersionTreeModel::VersionTreeModel(const std::array<QIcon, 3>& icons, QObject* parent)
    : QAbstractItemModel(parent), m_icons(icons), m_top(std::make_unique<Level>())
{
}

VersionTreeModel::~VersionTreeModel() = default;

VersionTreeModel::Level* VersionTreeModel::holderOf(const QModelIndex& index) const
{
    // A default index or one from another model gives null, so callers treat it as not found.
    return index.isValid() && index.model() == this ? static_cast<Level*>(index.internalPointer())
                                                    : nullptr;
}

VersionTreeModel::Level* VersionTreeModel::levelOf(const QModelIndex& index) const
{
    // The invalid index stands for the hidden top level, whose only row is the root.
    if (!index.isValid())
        return m_top.get();
    const Level* holder = holderOf(index);
    // A non-first column, or a folder never listed, has no level; rowCount then gives 0 for it.
    if (!holder || index.column() != 0)
        return nullptr;
    const auto found = holder->below.find(index.row());
    return found == holder->below.end() ? nullptr : found->second.get();
}

QModelIndex VersionTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Level* level = levelOf(parent);
    // Rows at or past `shown` are refused, so the view never reaches a name not yet inserted.
    if (!level || column != 0 || row < 0 || row >= level->shown)
        return QModelIndex();
    return createIndex(row, 0, level);
}

QModelIndex VersionTreeModel::parent(const QModelIndex& child) const
{
    const Level* holder = holderOf(child);
    // Rows of the top level, the root row included, have no parent.
    if (!holder || !holder->up)
        return QModelIndex();
    return createIndex(holder->row, 0, holder->up);
}

int VersionTreeModel::rowCount(const QModelIndex& parent) const
{
    const Level* level = levelOf(parent);
    return level ? int(level->shown) : 0;
}

int VersionTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool VersionTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.isValid() && kind(parent) == FileIcon)
        return false;  // asked for every row the view lays out; a file answers without a look-up
    return rowCount(parent) > 0;
}

QVariant VersionTreeModel::data(const QModelIndex& index, int role) const
{
    const Level* holder = holderOf(index);
    if (!holder || index.column() != 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return holder->names.at(index.row());
    case Qt::DecorationRole:
        return m_icons[kind(index)];
    case KindRole:
        return int(kind(index));
    default:
        return QVariant();
    }
}

Qt::ItemFlags VersionTreeModel::flags(const QModelIndex& index) const
{
    if (!holderOf(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Files never get a level; the view then skips its look-up of their expanded state.
    if (kind(index) == FileIcon)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

void VersionTreeModel::setRoot(const QString& versionPath)
{
    // The new top is built before the reset; the old chain is freed when `top` leaves scope, after
    // endResetModel.
    auto top = std::make_unique<Level>();
    top->names.append(versionPath);
    top->folders = 1;
    top->shown = 1;
    beginResetModel();
    m_top.swap(top);
    endResetModel();
}

QModelIndex VersionTreeModel::rootIndex() const
{
    return index(0, 0);
}

bool VersionTreeModel::addLevel(const QModelIndex& parent, QStringList names, qsizetype folders,
                                qsizetype shownRows)
{
    Level* holder = holderOf(parent);
    // Only a first-column root or folder row of this model takes a level, and `folders` must lie
    // within 0..names.size().
    if (!holder || parent.column() != 0 || kind(parent) == FileIcon || folders < 0 || folders > names.size())
        return false;
    // Rows are ints in the model's interface, so a longer level could not be shown.
    if (names.size() > INT_MAX)
        return false;
    std::unique_ptr<Level>& level = holder->below[parent.row()];
    // A level listed earlier as empty is reused, keeping its `up` and `row` links.
    if (level && !level->names.isEmpty())
        return false;
    if (!level) {
        level = std::make_unique<Level>();
        level->up = holder;
        level->row = parent.row();
    }
    level->folders = folders;
    level->names = std::move(names);
    level->shown = 0;
    // Negative means all. For example, 20000 names with shownRows 8192 insert rows 0..8191 now and
    // leave 11808 hidden.
    showMore(parent, shownRows < 0 ? level->names.size() : shownRows);
    return true;
}

qsizetype VersionTreeModel::showMore(const QModelIndex& parent, qsizetype rows)
{
    // An invalid parent is refused here even though levelOf maps it to the top level.
    Level* level = parent.isValid() ? levelOf(parent) : nullptr;
    if (!level)
        return 0;
    // Clamped to what is hidden: with 11808 hidden and rows 8192, rows 8192..16383 go in and 3616
    // stay hidden.
    const qsizetype more = qBound(qsizetype(0), rows, level->names.size() - level->shown);
    if (more > 0) {
        beginInsertRows(parent, int(level->shown), int(level->shown + more - 1));
        level->shown += more;
        endInsertRows();
    }
    return level->names.size() - level->shown;
}

qsizetype VersionTreeModel::hiddenRows(const QModelIndex& parent) const
{
    const Level* level = parent.isValid() ? levelOf(parent) : nullptr;
    return level ? level->names.size() - level->shown : 0;
}

QString VersionTreeModel::name(const QModelIndex& index) const
{
    const Level* holder = holderOf(index);
    return holder ? holder->names.at(index.row()) : QString();
}

VersionTreeModel::IconKind VersionTreeModel::kind(const QModelIndex& index) const
{
    const Level* holder = holderOf(index);
    if (!holder || !holder->up)
        return RootIcon;
    // With folders 3, rows 0..2 are folders and row 3 onward are files.
    return index.row() < holder->folders ? FolderIcon : FileIcon;
}

QString VersionTreeModel::fullPath(const QModelIndex& index) const
{
    const Level* holder = holderOf(index);
    if (!holder)
        return QString();
    QString path = holder->names.at(index.row());
    // Each step prefixes the name of the folder row holding this level; the walk ends at the root
    // row, so the VersionPath leads the result.
    for (; holder->up; holder = holder->up)
        path = holder->up->names.at(holder->row) + QLatin1Char('\\') + path;
    return path;
}

const QStringList& VersionTreeModel::levelNames(const QModelIndex& parent) const
{
    // The static empty list keeps the returned reference valid when nothing is listed.
    static const QStringList none;
    const Level* level = parent.isValid() ? levelOf(parent) : nullptr;
    return level ? level->names : none;
}

#include "moc_versiontreemodel.cpp"
