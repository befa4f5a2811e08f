// WordLibraryController: the script word library in the main window. It loads the run's
// library (AppServices::wordLibrary) on the first press of "使用词库" and feeds the
// autocomplete index; it opens the administration window from "管理词库" (administrator
// only) and "词库管理"; and it lists the library on the left pane's page "脚本词库", filtered
// by what is typed into "搜索框".
#pragma once

#include "remote/wordentry.h"

#include <QObject>

class AppServices;
class MainWindow;
class WordAdminWindow;
class WordLibraryModel;

class WordLibraryController : public QObject {
    Q_OBJECT
public:
    WordLibraryController(MainWindow& window, AppServices& services);

    const WordLibrary& library() const;

    // The first press of "使用词库": loads the library and feeds autocomplete; says
    // "远程词库连接失败" and returns false when that fails. A loaded library is kept.
    bool loadOnFirstPress();

    // "管理词库": the administrator (uid "2") only.
    void manageLibrary();
    // "词库管理": opens the administration window with the editor's selection as command.
    WordAdminWindow* openAdministration();

private:
    QByteArray signedInUid() const;

    MainWindow& m_window;
    AppServices& m_services;
    WordLibraryModel* m_model = nullptr;
};
