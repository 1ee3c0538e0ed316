#include "vision/VisionEntryPoints.h"

#include "VisionFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace VisionFixtures;

namespace {

std::int32_t initResolution(const char* x4 = nullptr)
{
    return ExpInitSuperResolutionWithPaths(1, &ResultRecorder::callback, modelPath("ESPCN_x2.pb").c_str(),
                                           modelPath("ESPCN_x3.pb").c_str(),
                                           x4 ? x4 : modelPath("ESPCN_x4.pb").c_str());
}

std::string logOf(const std::function<void()>& call)
{
    ::testing::internal::CaptureStdout();
    call();
    return ::testing::internal::GetCapturedStdout();
}

}

TEST(VisionEntryPoints, RefusalsAnswerMinusOneAndLogIt)
{
    EXPECT_EQ(logOf([] { EXPECT_EQ(ExpInitAutomaticCorrectionWithPaths(1, nullptr, "a", "b"), -1); }), "");
    EXPECT_EQ(logOf([] { EXPECT_EQ(ExpInitSuperResolutionWithPaths(1, nullptr, "a", "b", "c"), -1); }), "");
    EXPECT_EQ(logOf([] { EXPECT_EQ(ExpReleaseSuperResolution(), -1); }), "Exp Release SuperResolution s32ret = -1\n");
    EXPECT_EQ(logOf([] { EXPECT_EQ(ExpReleaseAutomaticCorrection(), -1); }),
              "Exp Release AutomaticCorrection s32ret = -1\n");
    const std::uint8_t pixels[3] = {};
    EXPECT_EQ(logOf([&] { EXPECT_EQ(ExpSuperResolution(pixels, 1, 1, 4), -1); }), "Exp SuperResolution s32ret = -1\n");
    EXPECT_EQ(logOf([&] { EXPECT_EQ(ExpAutomaticCorrection(pixels, 1, 1, 1), -1); }),
              "Exp AutomaticCorrection s32ret = -1\n");
}

TEST(VisionEntryPoints, ASecondInitKeepsTheFirstEngine)
{
    ResultRecorder::shared().reset();
    const std::int32_t first = initResolution();
    ASSERT_NE(first, -1);
    EXPECT_NE(logOf([] { EXPECT_EQ(initResolution(), -1); }).find("Exp Init SuperResolution s32ret = -1"),
              std::string::npos);
    const std::vector<std::uint8_t> pixels(8 * 6 * 3, 128);
    EXPECT_EQ(ExpSuperResolution(pixels.data(), 6, 8, 4), first);
    EXPECT_TRUE(ResultRecorder::shared().waitFor(1));
    EXPECT_EQ(ResultRecorder::shared().results().front().size(), cv::Size(32, 24));
    EXPECT_EQ(ExpReleaseSuperResolution(), first);
}

// A missing or damaged model file is reported by the entry point; nothing is left behind.
TEST(VisionEntryPoints, AModelThatCannotBeLoadedIsRefused)
{
    EXPECT_EQ(initResolution("/nonexistent/ESPCN_x4.pb"), -1);
    EXPECT_EQ(initResolution(modelPath("deploy.prototxt").c_str()), -1);
    EXPECT_EQ(ExpReleaseSuperResolution(), -1);
    EXPECT_EQ(ExpInitAutomaticCorrectionWithPaths(1, &ResultRecorder::callback, modelPath("deploy.prototxt").c_str(),
                                                  "/nonexistent/hed_pretrained_bsds.caffemodel"),
              -1);
    EXPECT_EQ(ExpReleaseAutomaticCorrection(), -1);
    const std::uint8_t pixels[3] = {};
    EXPECT_EQ(ExpAutomaticCorrection(nullptr, 4, 4, 1), -1) << "no engine, and no pixels for the size given";
    EXPECT_EQ(ExpAutomaticCorrection(pixels, 1, 1, 1), -1);
}

TEST(VisionEntryPoints, ReleaseNeverOverlapsASubmit)
{
    ASSERT_NE(initResolution(), -1);
    std::atomic<bool> done{false};
    std::atomic<int> refused{0};
    std::thread feeder([&] {
        std::vector<std::uint8_t> pixels(16 * 12 * 3);
        for (int i = 0; !done; ++i) {
            std::fill(pixels.begin(), pixels.end(), std::uint8_t(i * 37));
            if (ExpSuperResolution(pixels.data(), 12, 16, 4) == -1)
                ++refused;
        }
    });
    while (ResultRecorder::shared().results().size() < 3)
        std::this_thread::yield();
    EXPECT_NE(ExpReleaseSuperResolution(), -1);
    while (refused == 0)
        std::this_thread::yield();
    done = true;
    feeder.join();
}
