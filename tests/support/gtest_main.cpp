// Test entry point shared by every GoogleTest executable: a QApplication on the offscreen
// platform, so logic tests may create widgets and timers when they need to.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
