#include <QGuiApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Runs offscreen even when gtest_discover_tests starts the binary at build time without ctest's
// environment.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
