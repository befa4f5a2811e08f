// WordLibraryController: the script word library in the main window. It holds the loaded
// library (WordLibrary) for the run and loads it on the first press of "使用词库" into the
// autocomplete index; it opens the administration window from "管理词库" (administrator
// only) and "词库管理"; and it lists the library on the left pane's page "脚本词库", filtered
// by what is typed into "搜索框".
#pragma once

#include "remote/remotesettings.h"
#include "remote/wordentry.h"

#include <QObject>

class MainWindow;
class WordAdminWindow;
class WordLibraryModel;

class WordLibraryController : public QObject {
    Q_OBJECT
public:
    explicit WordLibraryController(MainWindow& window);

    static WordLibraryController* of(const MainWindow& window);

    const WordLibrary& library() const { return m_library; }

    // The first press of "使用词库": loads the library and feeds autocomplete; says
    // "远程词库连接失败" and returns false when that fails. A loaded library is kept.
    bool loadOnFirstPress();

    // "管理词库": the administrator (uid "2") only.
    void manageLibrary();
    // "词库管理": opens the administration window with the editor's selection as command.
    WordAdminWindow* openAdministration();

private:
    void attachToAutocomplete();
    QByteArray signedInUid() const;

    MainWindow& m_window;
    RemoteSettings m_settings;
    WordLibrary m_library;
    WordLibraryModel* m_model = nullptr;
};
