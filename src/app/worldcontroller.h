// WorldController: the menu "世界" with "地图", which opens the map window on the current
// version, and "检查世界", whose findings join the script check's in "检查结果"; and the map window's ways into the editor: a line opened with the caret on it, and a
// move made in the document of a file that is open in a tab (so its "*" and undo apply).
#pragma once

#include "app/mapwindow.h"
#include "common/finding.h"
#include "world/worldplaces.h"

#include <QObject>
#include <QPointer>

#include <functional>

class MainWindow;
class QAction;

class WorldController : public QObject {
    Q_OBJECT
public:
    // What "检查世界" shows its findings with: a heading and the findings.
    using ShowFindings = std::function<void(const QString& heading, const QList<check::Finding>&)>;

    // `gotoLine` puts the editor's caret on a 1-based line of the current document.
    WorldController(MainWindow& window, std::function<void(int line)> gotoLine,
                    ShowFindings showFindings = {});

    // "检查世界": the world check of the current version, off the window's thread; the findings
    // go to the results page with the script check's.
    void checkWorld();

    // Opens (or brings forward) the map window on the current version.
    MapWindow* open();
    // Opens the map window on the map whose .map file is `path`; false when no map uses it.
    bool openMapFile(const QString& path);
    MapWindow* mapWindow() const { return m_mapWindow; }

    // "在地图上查看" for a line of the current document (UTF-8, as the editor holds it) when the
    // document is one of the current version's world lists and the line names a map; null
    // otherwise. Triggering it shows that map, centred on the line's cell when it has one.
    QAction* showOnMapAction(const QByteArray& lineUtf8);
    // Shows `place`'s map in the map window; false (and a note in the status bar) when the
    // version does not define that map.
    bool showPlace(const world::LinePlace& place);

private:
    void openAt(const QString& path, int line);
    bool editOpenDocument(const QString& path, int line, const MapWindow::LineEdit& edit, bool* ok);

    MainWindow& m_window;
    std::function<void(int)> m_gotoLine;
    ShowFindings m_showFindings;
    bool m_checking = false;
    QPointer<MapWindow> m_mapWindow;
    QAction* m_showOnMap = nullptr;
    world::LinePlace m_linePlace;
    QString m_shownVersion;
};
