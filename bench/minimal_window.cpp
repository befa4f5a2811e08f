// The reference of the start-up benchmark: the least a Qt Widgets program does to show a
// window, timed by the same first-paint harness as the workbench.
#include "app/firstpaint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(923, 614);
    AfterFirstPaint::quitIfAsked(&window);
    window.show();
    return app.exec();
}
