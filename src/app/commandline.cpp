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
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            return {Action::Help, {}, {}};
        } else if (options && argument == QLatin1String("--version")) {
            return {Action::Version, {}, {}};
        } else if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return {Action::Error, {},
                    QStringLiteral("korvane: unknown option '%1' (try --help)").arg(argument)};
        } else if (!argument.isEmpty()) {
            line.files.append(QDir::cleanPath(QDir::current().absoluteFilePath(argument)));
        }
    }
    return line;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "usage: korvane [FILE...]\n"
        "Starts the Korvane workbench in the working directory (its data folder and config.dat\n"
        "live there) and opens each FILE in a tab, read as GBK.\n"
        "\n"
        "  -h, --help  show this text and leave\n"
        "  --version   show the version and leave\n"
        "  --          every argument after it is a file\n");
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
    if (!missing.isEmpty())
        window.statusBar()->showMessage(u8("找不到文件：") + missing.join(u8("，")));
}

void openCommandLineFilesWhenStarted(MainWindow& window, const QStringList& files)
{
    if (files.isEmpty())
        return;
    QObject::connect(
        &window, &MainWindow::startedUp, &window,
        [&window, files] { openCommandLineFiles(window, files); }, Qt::QueuedConnection);
}
