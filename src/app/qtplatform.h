// The Platform of the real program: Qt message boxes and dialogs, the desktop shell.
#pragma once

#include "common/platform.h"

class QtPlatform : public Platform {
public:
    Answer message(const QString& text, const QString& caption, Buttons buttons, Icon icon,
                   QWidget* parent) override;
    QString openFileName(const QString& caption, const QString& filter, const QString& initialPath,
                         QWidget* parent) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& initialPath,
                         QWidget* parent) override;
    QString folderName(const QString& title, const QString& initialPath, bool allowFiles,
                       QWidget* parent) override;
    bool openPath(const QString& pathOrUrl) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override;

    // "文档(*.txt)|*.txt|所有文件|*.*" -> "文档(*.txt) (*.txt);;所有文件 (*.*)"
    static QString qtFilter(const QString& windowsFilter);
};
