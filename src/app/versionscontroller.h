// VersionsController: the version tree "树_版本目录", the common-operations tree "树_常用操作"
// and the path controls that feed them: "编辑_版本路径" with "浏览", "打开版本路径",
// "打开素材路径", "更改路径", the material combo "组合_素材目录" and "打开自选路径".
#pragma once

#include <QObject>

#include <functional>

class AppServices;
class CommonTree;
class MainWindow;
class QComboBox;
class VersionTree;

class VersionsController : public QObject {
    Q_OBJECT
public:
    VersionsController(MainWindow& window, AppServices& services);

    // Part of the start-up and of "浏览": takes the version path from "编辑_版本路径", stores
    // it and rebuilds the version tree.
    void takeVersionPath();
    // Puts `path` into "编辑_版本路径" and applies it (a newly deployed empty server).
    void useVersionPath(const QString& path);

    // A map file double-clicked in the version tree goes here instead of a tab (when set and
    // it takes the file).
    std::function<bool(const QString& path)> openMapFile;

    VersionTree* versionTree() const { return m_versionTree; }
    CommonTree* commonTree() const { return m_commonTree; }

    // Enter in "编辑_版本路径" (and a pick from its list): the typed path, found as it is on
    // disk, becomes the version path; a path that does not exist is refused with the tree's
    // message and the box shows the current path again.
    void applyTypedPath();

signals:
    // "多区批量更新" in the common-operations tree.
    void batchUpdateRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrentPath();
    void browse();
    void changeMaterialPath();
    // Script shortcuts open through navigation's open-or-create.
    void openScriptOrCreate(const QString& path);

    MainWindow& m_window;
    AppServices& m_services;
    QComboBox* m_versionCombo = nullptr;
    QComboBox* m_materialCombo = nullptr;
    VersionTree* m_versionTree = nullptr;
    CommonTree* m_commonTree = nullptr;
};
