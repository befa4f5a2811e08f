// The Platform of the real program: Qt message boxes and dialogs, the desktop shell. What the
// shell cannot open or start is told to the person in a message box naming it.
#pragma once

#include "common/platform.h"

class QCoreApplication;
class QUrl;

class QtPlatform : public Platform {
public:
    // Loads Qt's own Chinese texts (standard buttons, file and folder dialogs) into `app`;
    // false when the translation files are not installed.
    static bool installChineseTranslations(QCoreApplication& app);

    Answer message(const QString& text, const QString& caption, Buttons buttons, Icon icon,
                   QWidget* parent) override;
    int choose(const QString& text, const QStringList& choices, const QString& caption,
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

    // The texts told when the shell fails.
    static QString cannotOpenText(const QString& pathOrUrl);
    static QString cannotStartText(const QString& program);

    // Server controllers, helper tools and many downloads are Windows programs. Outside Windows
    // they run through Wine when it is installed (after saying so), and the person is told what
    // to install when it is not, instead of a silent failure or a file manager.
    static bool isWindowsProgram(const QString& path);
    static QString viaWineQuestion(const QString& program);
    static QString needsWineText(const QString& program);

protected:
    // The shell itself, apart so that a test can stand in for a desktop without programs.
    virtual bool shellOpen(const QUrl& url);
    virtual bool shellStart(const QString& program, const QStringList& arguments,
                            const QString& workingDirectory);
    // The path of an installed program, empty when there is none.
    virtual QString findProgram(const QString& name);

private:
    // A Windows program outside Windows: asks, then starts it through Wine. Nothing when the
    // person says no or Wine is missing (told).
    bool startWindowsProgram(const QString& program, const QStringList& arguments,
                             const QString& workingDirectory);
};
