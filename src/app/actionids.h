// Object names of the main window's actions. Menu items, toolbar buttons and popup items are
// found by these names (MainWindow::action), so feature controllers and tests can reach them.
#pragma once

namespace ActionId {
// "&F.文件"
inline constexpr const char* New = "file.new";
inline constexpr const char* Open = "file.open";
inline constexpr const char* Close = "file.close";
inline constexpr const char* Save = "file.save";
inline constexpr const char* SaveAs = "file.saveAs";
inline constexpr const char* SaveAll = "file.saveAll";
inline constexpr const char* CloseAll = "file.closeAll";
// "&F.编辑"
inline constexpr const char* Cut = "edit.cut";
inline constexpr const char* Copy = "edit.copy";
inline constexpr const char* Paste = "edit.paste";
inline constexpr const char* Undo = "edit.undo";
inline constexpr const char* Redo = "edit.redo";
// "&S.搜索"
inline constexpr const char* Find = "search.find";
inline constexpr const char* FindNext = "search.next";
inline constexpr const char* FindPrevious = "search.previous";
inline constexpr const char* Replace = "search.replace";
inline constexpr const char* VersionFind = "search.versionFind";
// "&W.窗口"
inline constexpr const char* ToggleLeft = "window.left";
inline constexpr const char* ToggleBottom = "window.bottom";
// "注册登录"
inline constexpr const char* Register = "account.register";
inline constexpr const char* Login = "account.login";
inline constexpr const char* WordAdmin = "account.wordAdmin";
// "&T.版本工具"
inline constexpr const char* SingleText = "tools.singleText";
inline constexpr const char* DoubleText = "tools.doubleText";
inline constexpr const char* SplitScript = "tools.split";
inline constexpr const char* BatchGenerate = "tools.batchGenerate";
inline constexpr const char* Partition = "tools.partition";
inline constexpr const char* DeployEmpty = "tools.deployEmpty";
inline constexpr const char* Compare = "tools.compare";
inline constexpr const char* GameDatabase = "tools.gameDatabase";
// "&H.帮助"
inline constexpr const char* HelpCustomize = "help.customize";
// "网络工具"
inline constexpr const char* WebServer = "net.webServer";
inline constexpr const char* FtpServer = "net.ftpServer";
inline constexpr const char* FtpDownload = "net.ftpDownload";
// "世界" (added by the world controller after the script tools' menu)
inline constexpr const char* WorldMaps = "world.maps";
inline constexpr const char* WorldCheck = "world.check";
// Toolbar buttons with an action of their own (the others trigger the menu actions above).
inline constexpr const char* UseLibrary = "toolbar.useLibrary";   // "使用词库", checkable
inline constexpr const char* ManageLibrary = "toolbar.manageLibrary"; // "管理词库"
// Popup "右键文件子夹"
inline constexpr const char* TabClose = "tabPopup.close";
inline constexpr const char* TabSave = "tabPopup.save";
inline constexpr const char* TabCloseAll = "tabPopup.closeAll";
inline constexpr const char* TabSaveAll = "tabPopup.saveAll";
inline constexpr const char* TabSaveAs = "tabPopup.saveAs";
inline constexpr const char* TabCopyToMaterial = "tabPopup.copyToMaterial";
inline constexpr const char* TabAddToBatch = "tabPopup.addToBatch";
inline constexpr const char* TabAddAllToBatch = "tabPopup.addAllToBatch";
// Popup "右键ziz": "打开此文档" of the submenus "跳转CALL文件" and "跳转TXT文件"
inline constexpr const char* JumpCallOpen = "editorPopup.callOpen";
inline constexpr const char* JumpTxtOpen = "editorPopup.txtOpen";
// Popup "右键版本目录"
inline constexpr const char* VersionCopyToMaterial = "versionPopup.copyToMaterial";
} // namespace ActionId
