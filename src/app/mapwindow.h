// MapWindow "地图": the maps of a version (name, title, size; filtered by name, title or the
// pinyin initials of the title), the chosen one drawn by a MapView with its NPCs, spawns, start
// points, guards and map links switchable, what stands on the cell under the mouse, and the
// world check's findings for the shown map beside it. A click on a marker opens its line in the
// editor, a click on a link follows it (Alt+Left comes back), and a drag moves an NPC, a spawn
// centre or a start point: its line gets the new coordinates (in the open document when the file
// is open in a tab, else in the file), undoable with Ctrl+Z in this window.
#pragma once

#include "app/mapview.h"
#include "filework/finding.h"
#include "world/worldplaces.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class Platform;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QUndoStack;

class MapWindow : public QWidget {
    Q_OBJECT
public:
    using LineEdit = std::function<std::optional<QByteArray>(const QByteArray& gbkLine)>;
    struct Hooks {
        // Opens `path` in the editor with the caret on `line` (1-based).
        std::function<void(const QString& path, int line)> openAt;
        // Rewrites line `line` of the document of `path` with `edit` when the file is open in a
        // tab: true when it was (`ok` says whether the edit applied), false when it is not open.
        std::function<bool(const QString& path, int line, const LineEdit& edit, bool* ok)> editOpenDocument;
    };

    MapWindow(Platform& platform, Hooks hooks, QWidget* parent = nullptr);

    // Reads the world of the version (and starts its check); the first map is shown.
    void setVersion(const QString& versionPath);
    const world::VersionWorld& world() const { return m_world; }
    // Shows the map defined at index `map` of the map list; false when there is none.
    bool showMap(int map);
    // Shows the map whose .map file is `path` (compared ignoring case); false when none is.
    bool showMapFile(const QString& path);
    // Shows map `map` (an index of the map list) centred on `cell`, zoomed in far enough to see
    // it; false when there is no such map.
    bool showMapAt(int map, QPoint cell);
    int shownMap() const { return m_map; }
    // Back to the map and place shown before the last link followed (Alt+Left).
    bool goBack();
    // Moves marker `index` of the view to `cell`, asking first when the cell cannot be walked.
    bool moveMarker(int index, QPoint cell);

    MapView* view() const { return m_view; }
    QTreeWidget* mapList() const { return m_list; }
    QLineEdit* filterBox() const { return m_filter; }
    QLabel* hoverLabel() const { return m_hover; }
    QListWidget* findingList() const { return m_findings; }
    QUndoStack* undoStack() const { return m_undo; }
    bool checkRunning() const { return m_checkRunning; }

signals:
    void checkFinished();

private:
    friend class MoveCommand;
    void fillList();
    void applyFilter();
    void buildMarkers();
    void showHover(QPoint cell);
    void markerClicked(int index, Qt::KeyboardModifiers modifiers);
    void showFindings();
    void startCheck();
    // Moves the thing of `marker`'s record from `from` to `to`; says why when it cannot.
    bool applyMove(const MapMarker& marker, QPoint from, QPoint to);

    Platform& m_platform;
    Hooks m_hooks;
    QString m_versionPath;
    world::VersionWorld m_world;
    QList<QSize> m_sizes;   // per map: its file's width and height, empty when unreadable
    int m_map = -1;
    struct Place {
        int map;
        QPoint centre;
        double scale;
    };
    QList<Place> m_back;
    QList<filework::Finding> m_allFindings;
    QString m_checkSummary;
    bool m_checkRunning = false;
    int m_checkGeneration = 0;

    QLineEdit* m_filter = nullptr;
    QTreeWidget* m_list = nullptr;
    MapView* m_view = nullptr;
    QCheckBox* m_kinds[MapMarker::KindCount] = {};
    QLabel* m_hover = nullptr;
    QLabel* m_title = nullptr;
    QListWidget* m_findings = nullptr;
    QUndoStack* m_undo = nullptr;
};
