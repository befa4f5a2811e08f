// VersionTree: drives "树_版本目录", the lazily filled tree of the current version's folder, a
// QTreeView over a VersionTreeModel. The root row bears the whole VersionPath; every other row
// one path component. A name with a full stop counts as a file and opens in the editor; any
// other is a folder whose level is listed on its first double click. Levels are listed off the
// user-interface thread; a big one then goes into the model a slice at a time, one slice per
// turn of the event loop, so a folder with a hundred thousand entries never freezes the window
// while the view lays it out.
#pragma once

#include "versions/namewidthgauge.h"
#include "versions/versiontreelister.h"
#include "versions/versiontreemodel.h"

#include <QHash>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <functional>
#include <memory>

class Platform;
class QComboBox;
class QTreeView;

class VersionTree : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString& path)> openInTab;          // a file, native path
        std::function<void(const QPoint& globalPos)> showContextMenu; // "右键版本目录"
    };

    using IconKind = VersionTreeModel::IconKind;
    static constexpr IconKind FolderIcon = VersionTreeModel::FolderIcon;
    static constexpr IconKind RootIcon = VersionTreeModel::RootIcon;
    static constexpr IconKind FileIcon = VersionTreeModel::FileIcon;

    // Sets its own model on `view`; the model goes with the VersionTree.
    VersionTree(QTreeView* view, Platform& platform, Hooks hooks, QObject* parent = nullptr);
    ~VersionTree() override;

    static QString missingRootText(const QString& versionPath);

    QTreeView* tree() const { return m_view; }
    VersionTreeModel* model() const { return m_model; }
    const QString& versionPath() const { return m_versionPath; }

    // Clears the tree and builds it for `versionPath`: the root row, its first level, expanded.
    void rebuild(const QString& versionPath);

    // Adds the subfolders and then the files of `folder` under the row `parent`. The level
    // arrives later (levelAdded); `expand` opens the parent once it holds entries.
    void AddFolderLevel(const QString& folder, const QModelIndex& parent, bool expand = false);

    // The row's full path: its name under its ancestors' names, joined with "\".
    QString VersionItemPath(const QModelIndex& index) const;

    // The full path of the row last right-clicked (empty before the first).
    QString ContextItemPath() const { return m_contextItemPath; }

    // Handlers of the tree's double click and right click.
    void activate(const QModelIndex& index);
    void contextRequested(const QModelIndex& index, const QPoint& globalPos);

    // True while a level is being listed or is still going into the tree.
    bool busy() const { return !m_listing.isEmpty() || !m_filling.isEmpty(); }

    // The most rows a level shows at once: each further slice of that many goes in on a turn
    // of the event loop of its own.
    static constexpr qsizetype kSliceRows = 8192;

signals:
    // A listed level is in the tree whole.
    void levelAdded(const QModelIndex& parent);
    void idle();

private:
    struct Listing {
        QPersistentModelIndex parent;
        bool expand = false;
    };
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool checkRoot();
    // Lists `folder` on the pool; the level comes back to levelListed under the ticket returned.
    quint64 startListing(const QString& folder);
    void levelListed(quint64 generation, quint64 ticket, FolderLevel level,
                     NameWidthGauge::Widest widest, const QString& font);
    // Shows the next slice of the first level still going in.
    void fillSlice();
    void finishWhenIdle();
    // Column width: every name of the shown levels whole, a scroll bar when the pane is narrower.
    int levelWidth(const QModelIndex& parent);
    // The width of the entry `row` of the level under `parent`, shown already or not.
    int rowWidth(const QModelIndex& parent, qsizetype row, qreal estimatedTextWidth) const;
    bool shown(const QModelIndex& parent) const;
    void fitColumn();
    void measureAgain();

    QTreeView* m_view;
    VersionTreeModel* m_model;
    Platform& m_platform;
    Hooks m_hooks;
    QString m_versionPath;
    QString m_contextItemPath;
    quint64 m_generation = 0;
    // Levels on their way, by ticket. The worker carries only the ticket: a persistent index
    // must be copied and dropped on the thread of its model.
    QHash<quint64, Listing> m_listing;
    quint64 m_nextTicket = 0;
    QList<QPersistentModelIndex> m_filling;  // levels with rows still hidden, oldest first
    QTimer m_fillTimer;
    NameWidthGauge m_gauge;
    class RowGauge;
    std::unique_ptr<RowGauge> m_rowGauge;
    int m_rootWidth = 0;
    QHash<QPersistentModelIndex, int> m_levelWidths;  // listed folders: their widest row
};

// "编辑_版本路径" to VersionPath: takes the combo's text (nothing happens when it is empty),
// drops one trailing backslash, hands the result to `store`, rebuilds the tree and adds the
// path to the combo's list unless an entry equals it exactly. The combo's text stays as typed.
// Returns the new VersionPath, or an empty text when the combo was empty.
QString ApplyVersionPath(QComboBox* combo, VersionTree& tree,
                         const std::function<void(const QString&)>& store);
