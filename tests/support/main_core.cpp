#include <QCoreApplication>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "TsanOptions.h"

int main(int argc, char** argv)
{
    TestEnvironment::setUpProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
