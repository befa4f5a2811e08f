/*
 * Turns the argument list into a CommandLine and opens the named files in the main window's
 * workspace, either once start-up is done or when a later start hands files over. parse() returns
 * at the first help, version or unknown option. Otherwise it collects files and the --new-window
 * flag. openCommandLineFilesWhenStarted defers the opening until the window emits startedUp.
 * openHandedOverFiles brings the window forward before opening and then notes the hand-over unless
 * a note about missing files is showing.
 */
#include "app/commandline.h"

#include "app/mainwindow.h"
#include "common/u8.h"
#include "editor/documentworkspace.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    // Once "--" is seen, options is false and every later argument, even "-h" or a second "--", is
    // taken as a file.
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            // Help and version return at once, dropping files and --new-window already collected.
            return {Action::Help, {}, {}};
        } else if (options && argument == QLatin1String("--version")) {
            return {Action::Version, {}, {}};
        } else if (options && argument == QLatin1String("--new-window")) {
            line.newWindow = true;
        } else if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return {Action::Error, {},
                    QStringLiteral("korvane: unknown option '%1' (try --help)").arg(argument)};
        } else if (!argument.isEmpty()) {
            // Empty arguments are skipped; others are made absolute against the working directory
            // and cleaned, so "../a.txt" given in /home/u/work becomes /home/u/a.txt.
            line.files.append(QDir::cleanPath(QDir::current().absoluteFilePath(argument)));
        }
    }
    return line;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "usage: korvane [--new-window] [FILE...]\n"
        "Starts the Korvane workbench and opens each FILE in a tab, read as GBK. When a window\n"
        "of yours is running already, the files go to it and this start leaves.\n"
        "Its data folder (config.dat and the rest) is ~/.local/share/korvane when installed, the\n"
        "working directory when run from a build folder, and $KORVANE_RUN_DIR when that is set.\n"
        "\n"
        "  --new-window  open a window of its own even when one is running\n"
        "  -h, --help    show this text and leave\n"
        "  --version     show the version and leave\n"
        "  --            every argument after it is a file\n");
}

QString CommandLine::versionText()
{
    return QStringLiteral("korvane " KORVANE_VERSION "\n");
}

void openCommandLineFiles(MainWindow& window, const QStringList& files)
{
    QStringList missing;
    for (const QString& path : files) {
        if (QFileInfo(path).isFile())
            window.workspace()->OpenInTab(path);
        else
            missing.append(QDir::toNativeSeparators(path));
    }
    // Missing files are gathered first, so one status message names all of them.
    if (!missing.isEmpty())
        window.statusBar()->showMessage(u8("找不到文件：") + missing.join(u8("，")));
}

void openHandedOverFiles(MainWindow& window, const QStringList& files)
{
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
    openCommandLineFiles(window, files);
    // A note of files that are missing stays; otherwise say where the tabs came from.
    if (!files.isEmpty() && window.statusBar()->currentMessage().isEmpty())
        window.statusBar()->showMessage(
            QString::fromUtf8("已打开另一次启动交来的 %1 个文件").arg(files.size()), 5000);
}

void openCommandLineFilesWhenStarted(MainWindow& window, const QStringList& files)
{
    // With no files no connection is made at all.
    if (files.isEmpty())
        return;
    // The queued connection runs the lambda on a later turn of the event loop after startedUp. The
    // lambda holds the window by reference, and the window is also the connection's context, so
    // the connection goes away with it.
    QObject::connect(
        &window, &MainWindow::startedUp, &window,
        [&window, files] { openCommandLineFiles(window, files); }, Qt::QueuedConnection);
}
