#include "app/appservices.h"
#include "app/barstyle.h"
#include "app/firstpaint.h"
#include "app/mainwindow.h"
#include "app/qtplatform.h"
#include "app/serialfills.h"
#include "app/startheap.h"
#include "app/startupwarmup.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char** argv)
{
    // The window is built and painted on huge pages of the heap.
    startheap::prepare(4);
    // What the first paint needs that is no part of the window loads on another core meanwhile.
    StartupWarmUp warmUp;
    QApplication app(argc, argv);
    warmUp.applicationReady();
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
    // The window paints as soon as it can; what it does not need for that follows right after.
    // Its first steps need no font, so they go on while the warm-up loads the configuration.
    MainWindow window(services, MainWindow::FinishStart::AfterFirstPaint,
                      [&warmUp] { warmUp.waitForFontConfiguration(); });
    QObject::connect(&window, &MainWindow::startedUp, [] {
        startheap::finish();
        serialfills::end();
    });
    AfterFirstPaint::quitIfAsked(&window);
    // The first frame's fills stay on this thread: handing them to the pool costs more than they do.
    serialfills::begin();
    window.show();
    warmUp.finish();
    return app.exec();
}
