// Opens the text utility windows from the "&T.版本工具" menu: "单文字处理", "双文字处理",
// "分割脚本功能" and "快捷特效调取" without blocking the main window, "批量生成文件" modally.
// Each window is created when its item is chosen and discarded when it is closed.
#pragma once

#include <QObject>

class MainWindow;

class TextUtilController : public QObject {
    Q_OBJECT
public:
    // Connects the menu actions; the controller lives as long as `window`.
    explicit TextUtilController(MainWindow& window);

private:
    void connectAction(const char* id, void (TextUtilController::*open)());
    void openSingleText();
    void openDoubleText();
    void openSplit();
    void openPartition();
    void openBatchGenerate();

    MainWindow& m_window;
};
