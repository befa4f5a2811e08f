/*
 * Adds the world menu and ties the map window to the editor's document workspace. open creates the
 * map window lazily, with two hooks back into this controller (openAt and editOpenDocument), and
 * reloads the world only when the version path has changed. showOnMapAction and showPlace turn a
 * line of a world list into a map view. checkWorld runs the world check on the global thread pool
 * and hands the findings to the ShowFindings callback. m_checking allows one check at a time, and
 * m_linePlace holds the place that the shared show-on-map action opens.
 */
#include "app/worldcontroller.h"

#include "app/actionids.h"
#include "app/mainwindow.h"
#include "common/gbk.h"
#include "common/platform.h"
#include "common/paths.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "world/worldcheck.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QThreadPool>
#include <QStatusBar>
#include <QPromise>
#include <QFutureWatcher>

WorldController::WorldController(MainWindow& window, std::function<void(int line)> gotoLine,
                                 ShowFindings showFindings)
    : QObject(&window), m_window(window), m_gotoLine(std::move(gotoLine)),
      m_showFindings(std::move(showFindings))
{
    // After the window's own menus and the script tools, so their order stays as it is.
    QMenu* menu = m_window.menuBar()->addMenu(QString::fromUtf8("世界"));
    menu->setObjectName(QString::fromUtf8("世界"));
    auto* maps = menu->addAction(QString::fromUtf8("地图"));
    maps->setObjectName(QString::fromLatin1(ActionId::WorldMaps));
    m_window.registerAction(maps);
    connect(maps, &QAction::triggered, this, &WorldController::open);
    auto* check = menu->addAction(QString::fromUtf8("检查世界"));
    check->setObjectName(QString::fromLatin1(ActionId::WorldCheck));
    m_window.registerAction(check);
    connect(check, &QAction::triggered, this, &WorldController::checkWorld);

    // One action is reused for every request; each showOnMapAction call retargets it by
    // overwriting m_linePlace and its text.
    m_showOnMap = new QAction(this);
    m_showOnMap->setObjectName(QStringLiteral("world.showOnMap"));
    connect(m_showOnMap, &QAction::triggered, this, [this] { showPlace(m_linePlace); });
}

QAction* WorldController::showOnMapAction(const QByteArray& lineUtf8)
{
    const DocumentWorkspace* workspace = m_window.workspace();
    // Document numbers are 1-based; 0 stands for no workspace or no current document.
    const int current = workspace ? workspace->currentNumber() : 0;
    if (current < 1)
        return nullptr;
    const OpenDocument& doc = workspace->document(current);
    // Only a list of the version the map window shows: another version's MonGen.txt names
    // maps of that version.
    const QString version = paths::native(m_window.state().versionPath);
    const QString file = paths::native(doc.pathText);
    // The version path gets exactly one trailing slash before the prefix test, so for version
    // "a/v1" a file under "a/v1x/" is refused; the comparison ignores case.
    if (doc.untitled || version.isEmpty()
        || !file.startsWith(version.endsWith(QLatin1Char('/')) ? version : version + QLatin1Char('/'),
                            Qt::CaseInsensitive))
        return nullptr;
    // The editor's UTF-8 line is re-encoded to GBK because PlaceOnLine works on the file's bytes;
    // the map name comes back as GBK, hence gbk::decode for the menu text.
    const std::optional<world::LinePlace> place =
        world::PlaceOnLine(doc.title, gbk::encode(QString::fromUtf8(lineUtf8)));
    if (!place)
        return nullptr;
    m_linePlace = *place;
    m_showOnMap->setText(QString::fromUtf8("在地图上查看“%1”").arg(gbk::decode(place->map)));
    return m_showOnMap;
}

bool WorldController::showPlace(const world::LinePlace& place)
{
    MapWindow* maps = open();
    // A negative index means the version's map list does not define the map; the note stays in the
    // status bar for 8 seconds.
    const int index = maps->world().mapIndex(place.map);
    if (index < 0) {
        m_window.statusBar()->showMessage(
            QString::fromUtf8("地图“%1”没有在 MapInfo.txt 中定义").arg(gbk::decode(place.map)), 8000);
        return false;
    }
    // With a cell, the view centres on that cell; without one, the whole map is shown.
    return place.cell ? maps->showMapAt(index, *place.cell) : maps->showMap(index);
}

void WorldController::checkWorld()
{
    // A request made while a check is running, or when no findings callback was given, is dropped.
    if (m_checking || !m_showFindings)
        return;
    m_checking = true;
    m_window.statusBar()->showMessage(QString::fromUtf8("正在检查地图、刷怪、NPC 和地图连接…"));
    // The promise is shared so the pool task keeps it alive after this function returns; the
    // watcher belongs to this controller, so its finished handler runs on the window's thread.
    auto promise = std::make_shared<QPromise<world::WorldCheck>>();
    auto* watcher = new QFutureWatcher<world::WorldCheck>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_checking = false;
        // No result means the task ended without adding one; the flag is already cleared, so the
        // next request can run.
        if (watcher->future().resultCount() == 0)
            return;
        const world::WorldCheck result = watcher->future().result();
        // A refusal takes the place of the findings: the progress note is cleared and the reason
        // is shown in a message.
        if (!result.refusal.isEmpty()) {
            m_window.statusBar()->clearMessage();
            m_window.platform().message(result.refusal);
            return;
        }
        m_showFindings(QString::fromUtf8("世界检查：") + world::WorldSummary(result),
                       world::ToCheckFindings(result.findings));
    });
    // The watcher is attached, and the promise started, before the task is queued, so the finished
    // signal cannot be missed.
    watcher->setFuture(promise->future());
    promise->start();
    // The version path is copied into the task, so the worker never reads the window state.
    const QString version = m_window.state().versionPath;
    QThreadPool::globalInstance()->start([promise, version] {
        promise->addResult(world::CheckWorld(version));
        promise->finish();
    });
}

MapWindow* WorldController::open()
{
    // QPointer becomes null once the map window is destroyed, so a new window is built here.
    if (!m_mapWindow) {
        MapWindow::Hooks hooks;
        hooks.openAt = [this](const QString& path, int line) { openAt(path, line); };
        hooks.editOpenDocument = [this](const QString& path, int line, const MapWindow::LineEdit& edit, bool* ok) {
            return editOpenDocument(path, line, edit, ok);
        };
        m_mapWindow = new MapWindow(m_window.platform(), hooks, &m_window);
        // Clearing the shown version makes the comparison below load the world into the new
        // window.
        m_shownVersion.clear();
    }
    // The world is read again when the version changed since the window last showed it.
    const QString version = m_window.state().versionPath;
    if (version != m_shownVersion) {
        m_shownVersion = version;
        m_mapWindow->setVersion(version);
    }
    m_mapWindow->show();
    m_mapWindow->raise();
    m_mapWindow->activateWindow();
    return m_mapWindow;
}

bool WorldController::openMapFile(const QString& path)
{
    // Visibility is recorded before open(), which always shows the window.
    const bool wasShown = m_mapWindow && m_mapWindow->isVisible();
    MapWindow* maps = open();
    if (maps->showMapFile(path))
        return true;
    // A map file no map of the list uses is not shown here; the window goes back as it was.
    if (!wasShown)
        maps->hide();
    return false;
}

void WorldController::openAt(const QString& path, int line)
{
    DocumentWorkspace* workspace = m_window.workspace();
    if (!workspace || path.isEmpty())
        return;
    // OpenInTab makes the file the current document, so gotoLine, which acts on the current
    // document, lands in it.
    workspace->OpenInTab(path);
    if (m_gotoLine)
        m_gotoLine(line);
    m_window.activateWindow();
    m_window.editor()->setFocus();
}

bool WorldController::editOpenDocument(const QString& path, int line, const MapWindow::LineEdit& edit, bool* ok)
{
    DocumentWorkspace* workspace = m_window.workspace();
    if (!workspace)
        return false;
    const QString wanted = paths::native(path);
    bool open = false;
    // The path is looked up among the titled tabs, compared in native form and ignoring case;
    // false when no tab holds it.
    for (int n = 1; n <= workspace->count() && !open; ++n) {
        const OpenDocument& doc = workspace->document(n);
        open = !doc.untitled && paths::native(doc.pathText).compare(wanted, Qt::CaseInsensitive) == 0;
    }
    if (!open)
        return false;
    workspace->OpenInTab(path); // brings its tab forward: the editor shows that document
    using B = QsciScintillaBase;
    CodeEditor* e = m_window.editor();
    // The line is 1-based here; Scintilla counts lines from 0.
    const long start = e->SendScintilla(B::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
    const long end = e->SendScintilla(B::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
    *ok = false;
    // Returning true with *ok false means the document is open but the line has no usable range,
    // so nothing changes.
    if (line < 1 || start < 0 || end < start)
        return true;
    // Example: start 100 and end 130 give 31 bytes, 30 of text plus the terminating zero, which
    // chop then removes.
    QByteArray utf8(end - start + 1, '\0'); // the range and Scintilla's closing zero
    e->SendScintilla(B::SCI_GETTEXTRANGE, start, end, utf8.data());
    utf8.chop(1);
    // The document holds the file's text decoded; the line is edited as the file's bytes.
    const std::optional<QByteArray> moved = edit(gbk::encode(QString::fromUtf8(utf8)));
    // An empty optional leaves the document untouched and *ok false.
    if (!moved)
        return true;
    const QByteArray replacement = gbk::decode(*moved).toUtf8();
    // The replacement is one undo action, so a single undo restores the line; the target runs from
    // the line's start to its end, without the end-of-line characters.
    e->SendScintilla(B::SCI_BEGINUNDOACTION);
    e->SendScintilla(B::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
    e->SendScintilla(B::SCI_SETTARGETEND, static_cast<unsigned long>(end));
    e->SendScintilla(B::SCI_REPLACETARGET, static_cast<unsigned long>(replacement.size()), replacement.constData());
    e->SendScintilla(B::SCI_ENDUNDOACTION);
    if (m_gotoLine)
        m_gotoLine(line);
    *ok = true;
    return true;
}
