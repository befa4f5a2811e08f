// VersionTree: drives "树_版本目录", the lazily filled tree of the current version's folder.
// The root item bears the whole VersionPath; every other item one path component. A name
// with a full stop counts as a file and opens in the editor; any other is a folder whose
// level is listed on its first double click. Levels are listed off the user-interface thread
// and added in batches, so a folder with many thousands of entries never freezes the window.
#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class Platform;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class VersionTree : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString& path)> openInTab;          // a file, native path
        std::function<void(const QPoint& globalPos)> showContextMenu; // "右键版本目录"
    };

    // Icon numbers of the tree's image list, kept on each item (Qt::UserRole).
    enum IconKind { FolderIcon = 0, RootIcon = 1, FileIcon = 2 };

    VersionTree(QTreeWidget* tree, Platform& platform, Hooks hooks, QObject* parent = nullptr);
    ~VersionTree() override;

    static QString missingRootText(const QString& versionPath);

    QTreeWidget* tree() const { return m_tree; }
    const QString& versionPath() const { return m_versionPath; }

    // Clears the tree and builds it for `versionPath`: the root item, its first level, expanded.
    void rebuild(const QString& versionPath);

    // Adds the subfolders and then the files of `folder` as children of `parent`. The level
    // arrives later (levelAdded); `expand` opens the parent once it holds children.
    void AddFolderLevel(const QString& folder, QTreeWidgetItem* parent, bool expand = false);

    // The item's full path: its text under its ancestors' texts, joined with "\".
    QString VersionItemPath(const QTreeWidgetItem* item) const;

    // The full path of the item last right-clicked (empty before the first).
    QString ContextItemPath() const { return m_contextItemPath; }

    // Handlers of the tree's double click and right click.
    void activate(QTreeWidgetItem* item);
    void contextRequested(QTreeWidgetItem* item, const QPoint& globalPos);

    // True while a level is being listed or added.
    bool busy() const { return !m_listing.isEmpty(); }

signals:
    void levelAdded(QTreeWidgetItem* parent);
    void idle();

private:
    struct Pending;
    bool checkRoot();
    void levelListed(quint64 generation, QTreeWidgetItem* parent, const QStringList& folders,
                     const QStringList& files, bool expand);
    void addBatch();

    QTreeWidget* m_tree;
    Platform& m_platform;
    Hooks m_hooks;
    QString m_versionPath;
    QString m_contextItemPath;
    QIcon m_icons[3];
    quint64 m_generation = 0;
    QHash<QTreeWidgetItem*, bool> m_listing;   // parents whose level is on its way
    std::deque<std::unique_ptr<Pending>> m_pending;  // listed levels waiting to be added
    bool m_batchScheduled = false;
};

// "编辑_版本路径" to VersionPath: takes the combo's text (nothing happens when it is empty),
// drops one trailing backslash, hands the result to `store`, rebuilds the tree and adds the
// path to the combo's list unless an entry equals it exactly. The combo's text stays as typed.
// Returns the new VersionPath, or an empty text when the combo was empty.
QString ApplyVersionPath(QComboBox* combo, VersionTree& tree,
                         const std::function<void(const QString&)>& store);
