/*
 * Runs the GoogleTest tests under a QCoreApplication, without widgets, and drops pending hand-offs
 * while that application object still exists.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "core/MainThread.h"
#include "TsanOptions.h"

int main(int argc, char** argv)
{
    TestEnvironment::setUpProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmo"));
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    dropPendingHandOffs();
    return failed;
}
