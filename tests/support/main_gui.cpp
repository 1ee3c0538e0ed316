#include <QApplication>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "TsanOptions.h"

int main(int argc, char** argv)
{
    TestEnvironment::setUpProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
