/*
 * Runs the GoogleTest suites inside one QApplication.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    // Must follow QApplication, whose constructor adopts the environment's locale on Unix.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
