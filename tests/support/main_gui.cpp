/*
 * Runs the GoogleTest tests under a QApplication, so they can create widgets, and drops pending
 * hand-offs before it is destroyed.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "core/MainThread.h"
#include "TsanOptions.h"

int main(int argc, char** argv)
{
    TestEnvironment::setUpProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    dropPendingHandOffs();
    return failed;
}
