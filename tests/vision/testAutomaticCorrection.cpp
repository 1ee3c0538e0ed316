#include "vision/AutomaticCorrection.h"
#include "vision/PageCorrection.h"

#include "VisionFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <thread>

using namespace VisionFixtures;

namespace {

bool eventually(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class CorrectionStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_files = writePaperNetwork(m_dir.path());
        ResultRecorder::shared().reset();
        m_page = drawPage(m_size, {cv::Point2f(420, 90), cv::Point2f(880, 110), cv::Point2f(860, 640),
                                   cv::Point2f(400, 620)}, 1).frame;
        m_otherPage = drawPage(m_size, {cv::Point2f(200, 60), cv::Point2f(700, 60), cv::Point2f(700, 680),
                                        cv::Point2f(200, 680)}, 2).frame;
        m_engine = std::make_unique<AutomaticCorrection>(1, &ResultRecorder::callback, m_files.prototxt,
                                                         m_files.caffemodel);
    }

    // Submits a frame and returns its result.
    cv::Mat feed(const cv::Mat& frame, bool unlock = true)
    {
        const std::size_t before = ResultRecorder::shared().results().size();
        EXPECT_TRUE(m_engine->submit(frame.data, frame.rows, frame.cols, unlock));
        EXPECT_TRUE(ResultRecorder::shared().waitFor(before + 1));
        return ResultRecorder::shared().results().back();
    }

    void waitForDetections(int count)
    {
        ASSERT_TRUE(eventually([&] { return m_engine->detectionsFinished() >= count; }));
    }

    const cv::Size m_size{1280, 720};
    QTemporaryDir m_dir;
    NetworkFiles m_files;
    cv::Mat m_page;
    cv::Mat m_otherPage;
    std::unique_ptr<AutomaticCorrection> m_engine;
};

}

// The first frame is movement; the second still frame after a movement starts the one detection of the still
// period; its geometry then crops every frame until the next movement.
TEST_F(CorrectionStream, OneDetectionPerStillPeriodAndItsGeometryForEveryFrame)
{
    EXPECT_EQ(feed(m_page).size(), m_size);
    EXPECT_EQ(feed(m_page).size(), m_size);
    EXPECT_EQ(m_engine->detectionsStarted(), 0);
    feed(m_page);
    EXPECT_EQ(m_engine->detectionsStarted(), 1);
    waitForDetections(1);
    const cv::Mat corrected = feed(m_page);
    EXPECT_NE(corrected.size(), m_size);
    EXPECT_LT(corrected.cols, 600);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(feed(m_page).size(), corrected.size());
    EXPECT_EQ(m_engine->detectionsStarted(), 1);

    // A movement returns to whole frames; the next still period detects again.
    EXPECT_EQ(feed(m_otherPage).size(), m_size);
    feed(m_otherPage);
    feed(m_otherPage);
    waitForDetections(2);
    EXPECT_EQ(m_engine->detectionsStarted(), 2);
    EXPECT_GT(feed(m_otherPage).cols, corrected.cols);
}

TEST_F(CorrectionStream, LockedFramesKeepTheGeometryAndTheFirstUnlockedFrameIsMovement)
{
    feed(m_page);
    feed(m_page);
    feed(m_page);
    waitForDetections(1);
    const cv::Size corrected = feed(m_page).size();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(feed(m_otherPage, false).size(), corrected);
    EXPECT_EQ(m_engine->detectionsStarted(), 1);
    EXPECT_EQ(feed(m_page).size(), m_size) << "compared against black, the picture counts as moved";
}

TEST_F(CorrectionStream, AMovementDuringADetectionDiscardsItsResult)
{
    feed(m_page);
    feed(m_page);
    feed(m_page);
    feed(m_otherPage);
    waitForDetections(1);
    EXPECT_TRUE(PageCorrection::isFullFrame(m_engine->geometry().rect, m_size));
    EXPECT_EQ(feed(m_otherPage).size(), m_size);
}

TEST_F(CorrectionStream, TeardownWhileADetectionRunsWaitsForItAndDeliversNothingMore)
{
    feed(m_page);
    feed(m_page);
    EXPECT_TRUE(m_engine->submit(m_page.data, m_page.rows, m_page.cols, true));
    EXPECT_TRUE(m_engine->submit(m_page.data, m_page.rows, m_page.cols, true));
    m_engine.reset();
    const std::size_t delivered = ResultRecorder::shared().results().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ResultRecorder::shared().results().size(), delivered);
}

// A frame of zero size ends the worker as the stop frame does; the queue then refuses instead of blocking.
TEST_F(CorrectionStream, AfterTheWorkerEndsSubmitsAreRefusedWithoutWaiting)
{
    EXPECT_TRUE(m_engine->submit(nullptr, 0, 0, true));
    ASSERT_TRUE(eventually([&] { return !m_engine->isRunning(); }));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m_engine->submit(m_page.data, m_page.rows, m_page.cols, true));
}

// A frame of a new size is corrected with geometry of its own, never with the one found in frames of another size
// (a keystone step may widen a page a little; the old geometry gives a picture several times the frame).
TEST_F(CorrectionStream, AFrameOfANewSizeGetsGeometryOfItsOwn)
{
    feed(m_page);
    feed(m_page);
    feed(m_page);
    waitForDetections(1);
    ASSERT_NE(feed(m_page).size(), m_size);
    cv::Mat small;
    cv::resize(m_page, small, cv::Size(64, 48), 0, 0, cv::INTER_AREA);
    for (const bool unlock : {false, true, true, false}) {
        const cv::Mat result = feed(small, unlock);
        EXPECT_LE(result.cols, 2 * 64) << "unlock " << unlock;
        EXPECT_LE(result.rows, 2 * 48) << "unlock " << unlock;
    }
}

// A graph that gives no edge map of the picture's size is refused when it loads, not met frame after frame.
TEST(AutomaticCorrection, AGraphThatIsNoEdgeNetworkIsRefusedAtLoad)
{
    QTemporaryDir dir;
    const NetworkFiles wrong = writeWrongShapeNetwork(dir.path());
    EXPECT_THROW(AutomaticCorrection(1, &ResultRecorder::callback, wrong.prototxt, wrong.caffemodel), cv::Exception);
    const NetworkFiles paper = writePaperNetwork(dir.path());
    EXPECT_NO_THROW(AutomaticCorrection(1, &ResultRecorder::callback, paper.prototxt, paper.caffemodel));
}

TEST(AutomaticCorrection, AMissingModelFileThrowsFromConstruction)
{
    EXPECT_THROW(AutomaticCorrection(1, &ResultRecorder::callback, modelPath("deploy.prototxt"),
                                     "/nonexistent/hed_pretrained_bsds.caffemodel"),
                 cv::Exception);
}
