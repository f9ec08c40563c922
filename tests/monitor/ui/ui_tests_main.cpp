#include <gtest/gtest.h>

#include <QApplication>

// Widget tests need one QApplication for the whole run, and no display:
// they run offscreen, also when the build lists them.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
