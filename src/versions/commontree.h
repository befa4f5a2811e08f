// CommonTree: drives "树_常用操作", the fixed tree of shortcuts to the version's most edited
// scripts and folders and to helper tools, plus the tool packages the website lists under
// "其他工具". Items are addressed by their 0-based index in tree order.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Platform;
class QTreeWidget;
class QTreeWidgetItem;

// A tool package row of the website: product id and title.
struct ToolPackage {
    int id = 0;
    QString title;
};

class CommonTree : public QObject {
    Q_OBJECT
public:
    static constexpr int kFixedItems = 29;
    static constexpr int kOtherToolsItem = 28;

    struct Hooks {
        std::function<QString()> versionPath;
        std::function<QString()> engineKind;
        // Opens a script in the editor, offering to create it (native path).
        std::function<void(const QString& path)> openScript;
        // Runs a helper tool from the material folder or fetches it (bare file name).
        std::function<void(const QString& fileName)> runTool;
        std::function<void()> openBatchUpdate;
        // The website's tool packages; no value when the database cannot be reached.
        std::function<std::optional<QList<ToolPackage>>()> toolPackages;
    };

    // What a double click on a fixed item does.
    enum class Kind { Heading, Script, Folder, Tool, EngineTool, BatchUpdate, NamedTool, OtherTools };
    struct Fixed {
        const char* text;
        Kind kind;
        const char* argument;  // relative path, file name or file-name suffix
    };
    static const Fixed& fixedItem(int index);

    CommonTree(QTreeWidget* tree, Platform& platform, Hooks hooks, QObject* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }

    // The item at `index` in tree order, or null.
    QTreeWidgetItem* itemAt(int index) const;
    // The index of `item` in tree order, -1 for none.
    int indexOf(const QTreeWidgetItem* item) const;
    int itemCount() const;

    // Handler of the tree's double click.
    void activate(QTreeWidgetItem* item);

    // Adds the website's tool packages (ids above 22) under "其他工具".
    void LoadOtherTools();

    // Adds a shortcut of another feature right after the fixed item `after`; a double click
    // hands it to `open`, after the same check of the version folder as the fixed items when
    // `needsVersion`. Such items have no index and are not counted by itemCount(), so the fixed
    // items and the website's packages keep their indexes.
    void addShortcut(const QString& text, int after, std::function<void()> open,
                     bool needsVersion = true);

private:
    void populate();

    QTreeWidget* m_tree;
    Platform& m_platform;
    Hooks m_hooks;
    struct Shortcut {
        QTreeWidgetItem* item;
        std::function<void()> open;
        bool needsVersion;
    };
    QList<Shortcut> m_shortcuts;
    bool isShortcut(const QTreeWidgetItem* item) const;
};
