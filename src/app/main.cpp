#include "app/appservices.h"
#include "app/barstyle.h"
#include "app/commandline.h"
#include "app/datafolder.h"
#include "app/endsignals.h"
#include "app/mainwindow.h"
#include "app/programarguments.h"
#include "app/qtplatform.h"
#include "app/singleinstance.h"

#include <QApplication>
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
    const CommandLine commandLine = CommandLine::parse(ProgramArguments(argc, argv));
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
    QApplication::setApplicationName(QStringLiteral("korvane"));
    // One window per user: a running one takes the files, and this start is over.
    SingleInstance instance;
    if (!commandLine.newWindow) {
        if (instance.handOver(commandLine.files))
            return 0;
        instance.listen();
    }
    // The style Qt chose, with the bars' extension pictures read when first drawn.
    QApplication::setStyle(new BarStyle(QApplication::style()->name()));
    // Outside a desktop session Qt knows no icon theme; the toolbar's pictures come from this
    // one when it is installed, and from Qt's own standard icons when it is not.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // The interface speaks Chinese: Qt's own buttons and dialogs too.
    QtPlatform::installChineseTranslations(app);
    QtPlatform platform;
    // The services of the run, built once; the window hands them to each feature.
    AppServices services(platform, datafolder::forThisRun().startDirectory);
    // The window paints as soon as it can; what it does not need for that follows right after,
    // and the files of the command line after that.
    MainWindow window(services, MainWindow::FinishStart::AfterFirstPaint);
    openCommandLineFilesWhenStarted(window, commandLine.files);
    // Ended from outside (logout, shutdown, kill): the session is kept as on closing.
    EndSignals ends;
    QObject::connect(&ends, &EndSignals::endRequested, &window, [&window] {
        emit window.closing();
        // exit(), not quit(): quit() closes the windows first, and closing asks a question.
        QApplication::exit(0);
    });
    QObject::connect(&instance, &SingleInstance::filesReceived, &window,
                     [&window](const QStringList& files) { openHandedOverFiles(window, files); });
    window.show();
    return app.exec();
}
