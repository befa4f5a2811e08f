// Test entry point shared by every GoogleTest executable. Tests of a module with widgets get a
// QApplication on the offscreen platform, so they may create widgets and timers when they need
// to; tests of a Qt Core module do not see the widgets' headers and get a QCoreApplication.
#if __has_include(<QApplication>)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
