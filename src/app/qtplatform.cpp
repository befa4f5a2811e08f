/*
 * Implements Platform with Qt: message boxes, choice boxes, file and folder dialogs, and opening
 * or starting things through the desktop shell. openPath and startDetached first try the shell
 * through the virtual shellOpen and shellStart, then tell the person in a warning box when it
 * fails. Outside Windows, a path ending in exe, com, bat or cmd goes instead through
 * startWindowsProgram, which looks up wine with findProgram, asks before running, and reports a
 * missing wine. The shell calls and the program lookup are virtual, so a subclass can replace
 * them.
 */
#include "app/qtplatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>

bool QtPlatform::installChineseTranslations(QCoreApplication& app)
{
    // Parented to the application so it is destroyed with it; deleted at once if nothing loads.
    auto* translator = new QTranslator(&app);
    // QTranslator tries locale-specific names such as qtbase_zh_CN from Qt's translations folder.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString QtPlatform::cannotOpenText(const QString& pathOrUrl)
{
    return QString::fromUtf8("无法打开“%1”：系统中没有可以打开它的程序。").arg(pathOrUrl);
}

QString QtPlatform::cannotStartText(const QString& program)
{
    return QString::fromUtf8("无法启动“%1”。").arg(program);
}

bool QtPlatform::isWindowsProgram(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("exe") || suffix == QLatin1String("com")
        || suffix == QLatin1String("bat") || suffix == QLatin1String("cmd");
}

QString QtPlatform::viaWineQuestion(const QString& program)
{
    return QString::fromUtf8("“%1”是 Windows 程序，将通过 Wine 运行。是否继续？").arg(program);
}

QString QtPlatform::needsWineText(const QString& program)
{
    return QString::fromUtf8("“%1”是 Windows 程序，在 Linux 上需要 Wine 才能运行。\n"
                             "请先安装 Wine（Debian 软件包 wine：sudo apt install wine），再试一次。")
        .arg(program);
}

Platform::Answer QtPlatform::message(const QString& text, const QString& caption, Buttons buttons,
                                     Icon icon, QWidget* parent)
{
    // Without a parent the box centres over whatever window is active, or none.
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    }
    // A box as narrow as a short text leaves the title bar no room for the caption beside its
    // buttons ("信…"). The box sizes itself to its layout, so the room is a spacer there,
    // added last: setting the icon lays the box out anew.
    const int captionRoom = QFontMetrics(box.font()).horizontalAdvance(caption) + 200;
    // The spacer takes a new row spanning every column, so only the width changes, not the height.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(qMax(280, captionRoom), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    // Closing the box without a button lands here: No for a yes/no box, Cancel otherwise,
    // including an Ok-only box.
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

int QtPlatform::choose(const QString& text, const QStringList& choices, const QString& caption,
                       QWidget* parent)
{
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    box.setWindowModality(Qt::ApplicationModal);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.append(box.addButton(choice, QMessageBox::ActionRole));
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.exec();
    // indexOf gives -1 when the clicked button is none of the choices, as when there are no
    // choices.
    return int(buttons.indexOf(box.clickedButton()));
}

QString QtPlatform::qtFilter(const QString& windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList out;
    // Walks description/pattern pairs; a trailing part without a pair is dropped, so "A|*.a|B"
    // gives just "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        // Qt separates patterns with spaces, so "*.jpg;*.png" becomes "*.jpg *.png".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    // Qt separates filters with ";;", e.g. "文档(*.txt) (*.txt);;所有文件 (*.*)".
    return out.join(QStringLiteral(";;"));
}

QString QtPlatform::openFileName(const QString& caption, const QString& filter,
                                 const QString& initialPath, QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, caption, initialPath, qtFilter(filter));
}

QString QtPlatform::saveFileName(const QString& caption, const QString& filter,
                                 const QString& initialPath, QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, caption, initialPath, qtFilter(filter));
}

QString QtPlatform::folderName(const QString& title, const QString& initialPath, bool allowFiles,
                               QWidget* parent)
{
    // With files allowed, a plain dialog accepts any name, existing or not, without asking about
    // overwriting.
    if (!allowFiles)
        return QFileDialog::getExistingDirectory(parent, title, initialPath);
    QFileDialog dialog(parent, title, initialPath);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

bool QtPlatform::openPath(const QString& pathOrUrl)
{
    // Any text containing "://" counts as an address; everything else is a local path.
    const bool address = pathOrUrl.contains(QStringLiteral("://"));
#ifndef Q_OS_WIN
    // Only an existing file is routed through Wine, and it runs in its own folder.
    if (!address && isWindowsProgram(pathOrUrl) && QFileInfo(pathOrUrl).isFile())
        return startWindowsProgram(pathOrUrl, {}, QFileInfo(pathOrUrl).absolutePath());
#endif
    const QUrl url = address ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    if (shellOpen(url))
        return true;
    // Local paths are shown with native separators in the message.
    message(cannotOpenText(address ? pathOrUrl : QDir::toNativeSeparators(pathOrUrl)),
            defaultCaption(), Buttons::Ok, Icon::Warning, nullptr);
    return false;
}

bool QtPlatform::startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory)
{
#ifndef Q_OS_WIN
    // Unlike openPath, any program name ending in exe, com, bat or cmd goes through Wine, whether
    // or not the file exists.
    if (isWindowsProgram(program))
        return startWindowsProgram(program, arguments, workingDirectory);
#endif
    if (shellStart(program, arguments, workingDirectory))
        return true;
    message(cannotStartText(QDir::toNativeSeparators(program)), defaultCaption(), Buttons::Ok,
            Icon::Warning, nullptr);
    return false;
}

bool QtPlatform::shellOpen(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtPlatform::shellStart(const QString& program, const QStringList& arguments,
                            const QString& workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

QString QtPlatform::findProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

bool QtPlatform::startWindowsProgram(const QString& program, const QStringList& arguments,
                                     const QString& workingDirectory)
{
    const QString shown = QDir::toNativeSeparators(program);
    const QString wine = findProgram(QStringLiteral("wine"));
    if (wine.isEmpty()) {
        message(needsWineText(shown), defaultCaption(), Buttons::Ok, Icon::Warning, nullptr);
        return false;
    }
    // Anything but Yes, including closing the box, cancels without a further message.
    if (message(viaWineQuestion(shown), defaultCaption(), Buttons::YesNo, Icon::Question, nullptr)
        != Answer::Yes)
        return false;
    QStringList wineArguments;
    const QString suffix = QFileInfo(program).suffix().toLower();
    // Batch files are run by Wine's command interpreter: "wine cmd /c x.bat args".
    if (suffix == QLatin1String("bat") || suffix == QLatin1String("cmd"))
        wineArguments << QStringLiteral("cmd") << QStringLiteral("/c");
    wineArguments << program << arguments;
    if (shellStart(wine, wineArguments, workingDirectory))
        return true;
    // Reached when wine is found but cannot be started.
    message(cannotStartText(shown), defaultCaption(), Buttons::Ok, Icon::Warning, nullptr);
    return false;
}
