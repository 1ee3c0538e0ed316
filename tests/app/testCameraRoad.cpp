// The whole road of a Wi-Fi camera through the application's own screens (see CameraRoad.h), with the main
// thread's heartbeat watched throughout.
#include <gtest/gtest.h>

#include <cstdio>

#include "CameraRoad.h"
#include "support/UiStallProbe.h"

TEST(CameraRoad, StoredPasscodeCameraPlaysReconnectsAndClosesBackToTheGrid)
{
    UiStallProbe probe;
    const CameraRoad::Outcome outcome = CameraRoad::run(probe);
    ASSERT_TRUE(outcome.ok) << outcome.failure.toStdString();
    EXPECT_GT(probe.beats(), 0);
    std::printf("%s", qPrintable(probe.report(50)));
}
