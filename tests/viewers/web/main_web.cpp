#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/TestEnvironment.h"

int main(int argc, char** argv)
{
    TestEnvironment::setUpProcess();
    // The engine's sandbox refuses to start as root; only then, and only in tests, does it run without.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No graphics hardware under the test runner.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-software-rasterizer");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
