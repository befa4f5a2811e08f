#include "app/mainwindow.h"
#include "app/qtplatform.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtPlatform platform;
    MainWindow window(platform, QDir::currentPath());
    window.move(50, 50);
    window.show();
    return app.exec();
}
