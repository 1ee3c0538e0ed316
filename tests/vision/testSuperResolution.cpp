/*
 * Runs the enlargement engine with real model files and checks when it uses the network, when it
 * reuses an earlier result and when it refuses work. Frames go in through submit and results come
 * back through a callback to the shared ResultRecorder, so the fixture pairs them by counting
 * results before and after. Whether a frame counts as still or moving depends on the frames fed
 * before it, which makes the order of the feed calls part of each test. The last tests build
 * engines with unsuitable files and expect the constructor to throw.
 */
#include "vision/SuperResolution.h"
#include "vision/VisionEntryPoints.h"

#include "VisionFixtures.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <thread>

using namespace VisionFixtures;

namespace {

// The same seed gives the same picture, which the engine sees as a still frame; another seed gives
// a different picture and so a moving one. The blur turns raw noise into smoother content.
cv::Mat frameWithSeed(cv::Size size, unsigned seed)
{
    cv::Mat frame(size, CV_8UC3);
    cv::RNG(seed).fill(frame, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::GaussianBlur(frame, frame, cv::Size(0, 0), 2.0);
    return frame;
}

class ResolutionStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared between tests, so it is emptied before the new engine can report
        // to it.
        ResultRecorder::shared().reset();
        m_engine = std::make_unique<SuperResolution>(1, &ResultRecorder::callback, modelPath("ESPCN_x2.pb"),
                                                     modelPath("ESPCN_x3.pb"), modelPath("ESPCN_x4.pb"));
    }

    // Makes the asynchronous engine look synchronous: it notes the number of results, submits, and
    // waits for one more. The network count can then be read without racing the frame just fed.
    // This relies on one result for each accepted frame.
    cv::Mat feed(const cv::Mat& frame, int scale = 4)
    {
        const std::size_t before = ResultRecorder::shared().results().size();
        EXPECT_TRUE(m_engine->submit(frame.data, frame.rows, frame.cols, scale));
        EXPECT_TRUE(ResultRecorder::shared().waitFor(before + 1));
        return ResultRecorder::shared().results().back();
    }

    std::unique_ptr<SuperResolution> m_engine;
};

}

// The network runs on the settling frame and the next still one; later still frames reuse its result.
TEST_F(ResolutionStream, TheNetworkRunsTwicePerStillPeriodThenTheCacheAnswers)
{
    const cv::Mat frame = frameWithSeed(cv::Size(64, 48), 1);
    EXPECT_EQ(feed(frame).size(), cv::Size(256, 192));
    EXPECT_EQ(m_engine->networkRuns(), 1);
    feed(frame);
    EXPECT_EQ(m_engine->networkRuns(), 2);
    const cv::Mat cached = feed(frame);
    cv::Mat nudged = frame.clone();
    // One pixel changed by 3 must still count as the same picture, so that camera noise does not
    // start the network again.
    nudged.at<cv::Vec3b>(10, 10) += cv::Vec3b(3, 3, 3);
    const cv::Mat reused = feed(nudged);
    EXPECT_EQ(m_engine->networkRuns(), 2);
    // The reused result is identical to the cached one, not merely similar; a new run on the
    // nudged frame would have raised the count above.
    EXPECT_EQ(cv::norm(cached, reused, cv::NORM_INF), 0);

    // A moving frame is only resized; a change of size counts as settled and runs the network.
    EXPECT_EQ(feed(frameWithSeed(cv::Size(64, 48), 2)).size(), cv::Size(256, 192));
    EXPECT_EQ(m_engine->networkRuns(), 2);
    EXPECT_EQ(feed(frameWithSeed(cv::Size(80, 60), 3)).size(), cv::Size(320, 240));
    EXPECT_EQ(m_engine->networkRuns(), 3);
}

TEST_F(ResolutionStream, EveryPathAnswersAtTheFrameSizeTimesItsKind)
{
    struct Case { int kind; unsigned seed; };
    // The order matters: a repeated seed is a still frame, a new seed at the same size a moving
    // one. Kinds 2 and 3 begin with a change of kind; kind 1 keeps the frame size, so 40 x 30
    // stays 40 x 30.
    for (const Case c : {Case{2, 1}, Case{2, 1}, Case{3, 5}, Case{1, 6}, Case{1, 7}, Case{1, 7}}) {
        const cv::Mat result = feed(frameWithSeed(cv::Size(40, 30), c.seed), c.kind);
        EXPECT_EQ(result.size(), cv::Size(40 * c.kind, 30 * c.kind)) << "kind " << c.kind << " seed " << c.seed;
    }
}

// An OpenCV error ends the worker; the queue then refuses frames instead of blocking the caller for ever.
TEST_F(ResolutionStream, AWorkerEndedByAnErrorRefusesFurtherFrames)
{
    // The first frame is answered even with a scale of -1. It only sets the picture that the next
    // frame differs from.
    feed(frameWithSeed(cv::Size(40, 30), 1), -1);
    const cv::Mat moved(30, 40, CV_8UC3, cv::Scalar::all(255));
    // The submit is still accepted, because the error arises later, when the worker handles this
    // frame.
    EXPECT_TRUE(m_engine->submit(moved.data, moved.rows, moved.cols, -1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool refused = false;
    // The worker may not have ended yet when the first of these arrives, so the test keeps
    // submitting until one is refused. The deadline stops the loop if none is.
    while (!refused && std::chrono::steady_clock::now() < deadline)
        refused = !m_engine->submit(moved.data, moved.rows, moved.cols, 4);
    EXPECT_TRUE(refused);
}

// Each model must enlarge by the scale it is loaded for: a ×3 file given as the ×4 model is refused at load.
TEST(SuperResolution, AModelOfAnotherScaleIsRefusedAtLoad)
{
    EXPECT_THROW(SuperResolution(1, &ResultRecorder::callback, modelPath("ESPCN_x2.pb"), modelPath("ESPCN_x3.pb"),
                                 modelPath("ESPCN_x3.pb")),
                 cv::Exception);
    // The check covers the first place too: a ×4 file is refused as the ×2 model.
    EXPECT_THROW(SuperResolution(1, &ResultRecorder::callback, modelPath("ESPCN_x4.pb"), modelPath("ESPCN_x3.pb"),
                                 modelPath("ESPCN_x4.pb")),
                 cv::Exception);
}

TEST(SuperResolution, AMissingModelThrowsFromTheConstructorWithPaths)
{
    // The two other paths are good, so one missing file is enough to make the constructor throw.
    EXPECT_THROW(SuperResolution(1, &ResultRecorder::callback, "/nonexistent/ESPCN_x2.pb", modelPath("ESPCN_x3.pb"),
                                 modelPath("ESPCN_x4.pb")),
                 cv::Exception);
}
