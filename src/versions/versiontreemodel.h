// VersionTreeModel: the entries of "树_版本目录" as a model. One row at the top bears the whole
// VersionPath; below it each listed folder holds its level as one list of names, its subfolders
// first and then its files, in the order the lister gave them. No object exists per entry: a
// folder gets storage of its own only once its level is listed. A listed level keeps all its
// names but may show only its first rows; the rest go in later, a slice per insertion, so the
// view never lays out a huge level in one go.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QStringList>

#include <array>
#include <memory>

class VersionTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // Icon numbers of the tree's image list; data(KindRole) gives an entry's.
    enum IconKind { FolderIcon = 0, RootIcon = 1, FileIcon = 2 };
    static constexpr int KindRole = Qt::UserRole;

    // `icons` by IconKind; they are shared by every row.
    explicit VersionTreeModel(const std::array<QIcon, 3>& icons, QObject* parent = nullptr);
    ~VersionTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Drops every entry and puts the root row bearing `versionPath`.
    void setRoot(const QString& versionPath);
    // The root row, invalid before setRoot.
    QModelIndex rootIndex() const;

    // Puts a listed level under the folder `parent`: `names` are its subfolders (the first
    // `folders` of them), then its files. The first `shownRows` of them (all when negative) go
    // in with one insertion; showMore adds the others. A folder that already holds a level
    // keeps it and the new one is dropped (false); a listed folder that was empty takes it.
    bool addLevel(const QModelIndex& parent, QStringList names, qsizetype folders,
                  qsizetype shownRows = -1);
    // Shows up to `rows` more entries of the level under `parent` in one insertion; returns
    // how many stay hidden.
    qsizetype showMore(const QModelIndex& parent, qsizetype rows);
    qsizetype hiddenRows(const QModelIndex& parent) const;

    QString name(const QModelIndex& index) const;
    IconKind kind(const QModelIndex& index) const;
    // The entry's full path: its name under its ancestors' names, joined with "\"; the root
    // row gives the VersionPath itself.
    QString fullPath(const QModelIndex& index) const;

    // Every name of the level under `parent` (folders, then files), shown or not yet; empty
    // when not listed.
    const QStringList& levelNames(const QModelIndex& parent) const;

private:
    struct Level;
    Level* levelOf(const QModelIndex& index) const;  // the level listed under `index`, or null
    Level* holderOf(const QModelIndex& index) const;

    std::array<QIcon, 3> m_icons;
    std::unique_ptr<Level> m_top;  // holds the root row; never shown itself
};
