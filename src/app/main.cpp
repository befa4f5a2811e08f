#include "app/appservices.h"
#include "app/barstyle.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/qtplatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#include <cstdio>

namespace {

int print(std::FILE* to, const QString& text, int status)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Read before the application exists: help and version need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    const CommandLine commandLine = CommandLine::parse(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        return print(stdout, CommandLine::helpText(), 0);
    case CommandLine::Action::Version:
        return print(stdout, CommandLine::versionText(), 0);
    case CommandLine::Action::Error:
        return print(stderr, commandLine.error + QLatin1Char('\n'), 2);
    case CommandLine::Action::Run:
        break;
    }

    QApplication app(argc, argv);
    // The style Qt chose, with the bars' extension pictures read when first drawn.
    QApplication::setStyle(new BarStyle(QApplication::style()->name()));
    QApplication::setApplicationName(QStringLiteral("korvane"));
    // Outside a desktop session Qt knows no icon theme; the toolbar's pictures come from this
    // one when it is installed, and from Qt's own standard icons when it is not.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // The interface speaks Chinese: Qt's own buttons and dialogs too.
    QtPlatform::installChineseTranslations(app);
    QtPlatform platform;
    // The services of the run, built once; the window hands them to each feature.
    AppServices services(platform, QDir::currentPath());
    // The window paints as soon as it can; what it does not need for that follows right after,
    // and the files of the command line after that.
    MainWindow window(services, MainWindow::FinishStart::AfterFirstPaint);
    openCommandLineFilesWhenStarted(window, commandLine.files);
    window.show();
    return app.exec();
}
