/*
 * Tests page detection from the edge network down to the corner and edge point steps. The network
 * tests run on a generated graph whose output marks bright areas, so a drawn page with known
 * corners can go through detection and correction and be measured at the end. The tests of the
 * single steps skip the network and draw outlines straight into 8-bit images, where the expected
 * coordinates follow from the drawing.
 */
#include "vision/DocumentDetection.h"
#include "vision/HedCropLayer.h"
#include "vision/PageCorrection.h"

#include "VisionFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace VisionFixtures;

namespace {

double diagonal(const cv::Mat& image)
{
    return std::hypot(double(image.cols), double(image.rows));
}

// Writes and loads a fresh network for each test, so that no test sees a net another one has used.
class PaperNetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const NetworkFiles files = writePaperNetwork(m_dir.path());
        m_net = cv::dnn::readNet(files.prototxt, files.caffemodel, "");
    }
    QTemporaryDir m_dir;
    // Has to exist before the net is loaded, because the network's Crop layer must be the centring
    // one. As a member it is constructed before SetUp runs, and being declared ahead of m_net it
    // is destroyed after it.
    HedCropLayer::Registration m_registration;
    cv::dnn::Net m_net;
};

// The corners follow drawPage's order, top-left first and clockwise.
struct PageCase {
    const char* name;
    std::array<cv::Point2f, 4> corners;
};

class DetectedPage : public PaperNetwork, public ::testing::WithParamInterface<PageCase> {};

}

// A page warped by a known homography onto a textured background comes out filling the corrected frame: its
// corners land on the result's corners.
TEST_P(DetectedPage, CorrectedPageCornersLandOnTheResultCorners)
{
    const SyntheticPage page = drawPage(cv::Size(1920, 1080), GetParam().corners, 7);
    const std::optional<DocumentGeometry> geometry = DocumentDetection::detect(m_net, page.frame);
    ASSERT_TRUE(geometry.has_value());
    const cv::Mat corrected = PageCorrection::correctFrame(*geometry, page.frame);
    const std::array<cv::Point2f, 4> found = brightRegionCorners(corrected);
    // Corners are pixel positions, so the far ones lie at size - 1.
    const float w = float(corrected.cols - 1);
    const float h = float(corrected.rows - 1);
    const std::array<cv::Point2f, 4> truth = {cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h),
                                              cv::Point2f(0, h)};
    // The tolerance grows with the result: an 800 × 600 picture has a diagonal of 1000 and allows
    // 10 pixels. If no bright region was found, all found corners are (0, 0) and the other three
    // comparisons fail.
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(cv::norm(found[i] - truth[i]), 0.01 * diagonal(corrected))
            << "corner " << i << " at " << found[i] << " of " << corrected.cols << "x" << corrected.rows;
}

// The rotated page is tilted by about 8 degrees; the keystoned one is 730 pixels wide at the top
// and 770 at the bottom. The names become part of the test names, so they have to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Homographies, DetectedPage,
    ::testing::Values(PageCase{"Upright", {cv::Point2f(560, 140), cv::Point2f(1360, 140), cv::Point2f(1360, 960),
                                           cv::Point2f(560, 960)}},
                      PageCase{"Rotated", {cv::Point2f(620, 110), cv::Point2f(1380, 220), cv::Point2f(1280, 990),
                                           cv::Point2f(520, 880)}},
                      PageCase{"Keystoned", {cv::Point2f(600, 150), cv::Point2f(1330, 140), cv::Point2f(1350, 950),
                                             cv::Point2f(580, 960)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaperNetwork, AFrameWithoutPaperStoresNothing)
{
    cv::Mat frame(720, 1280, CV_8UC3, cv::Scalar(60, 70, 80));
    EXPECT_FALSE(DocumentDetection::detect(m_net, frame).has_value());
    // A sheet smaller than a tenth of the frame counts as none.
    cv::rectangle(frame, cv::Rect(100, 100, 200, 300), cv::Scalar(250, 250, 250), cv::FILLED);
    // The sheet covers 200 × 300 = 60000 of 921600 pixels, about 6.5 percent.
    EXPECT_FALSE(DocumentDetection::detect(m_net, frame).has_value());
}

// Random weights give an edge map without meaning, so only its type and size are checked. What
// counts is that the full graph loads with weights of matching shapes and runs.
TEST_F(PaperNetwork, TheRealPrototxtWithSeededWeightsMapsAFrameToAnEdgeImageOfItsSize)
{
    const NetworkFiles files = writeSeededEdgeNetwork(m_dir.path(), 26);
    cv::dnn::Net net = cv::dnn::readNet(files.prototxt, files.caffemodel, "");
    cv::Mat image = drawPage(cv::Size(640, 360), {cv::Point2f(200, 40), cv::Point2f(440, 40), cv::Point2f(440, 320),
                                                  cv::Point2f(200, 320)}, 3).frame;
    // The picture is replaced in place: a three-channel frame goes in and a single-channel map of
    // the same size comes out.
    DocumentDetection::hedEdges(net, image);
    EXPECT_EQ(image.type(), CV_8UC1);
    EXPECT_EQ(image.size(), cv::Size(640, 360));
}

// Each 150 pixel box encloses about 14 percent of the 400 × 400 image and is accepted; the 100
// pixel box further down encloses about 6 percent and is not.
TEST(LargestObjectRect, TakesTheFirstOfEqualBoxesAndIgnoresSmallOnes)
{
    cv::Mat edges = cv::Mat::zeros(400, 400, CV_8UC1);
    cv::rectangle(edges, cv::Rect(20, 20, 150, 150), cv::Scalar(255), 2);
    cv::rectangle(edges, cv::Rect(220, 220, 150, 150), cv::Scalar(255), 2);
    cv::Mat mask = cv::Mat::zeros(400, 400, CV_8UC1);
    const cv::RotatedRect rect = DocumentDetection::largestObjectRect(edges, mask);
    // findContours lists the lower box first.
    EXPECT_NEAR(rect.center.x, 295, 2);
    // Only outlines were drawn, so a set pixel in the middle shows that the mask is filled. The
    // other box's interior has to stay empty.
    EXPECT_EQ(mask.at<std::uint8_t>(300, 300), 255);
    EXPECT_EQ(mask.at<std::uint8_t>(100, 100), 0);

    cv::Mat small = cv::Mat::zeros(400, 400, CV_8UC1);
    cv::rectangle(small, cv::Rect(20, 20, 100, 100), cv::Scalar(255), 2);
    cv::Mat untouched = cv::Mat::zeros(400, 400, CV_8UC1);
    // With no object large enough the result is the whole frame, and the mask is left as it was
    // passed in.
    EXPECT_TRUE(PageCorrection::isFullFrame(DocumentDetection::largestObjectRect(small, untouched), small.size()));
    EXPECT_EQ(cv::countNonZero(untouched), 0);
}

TEST(CornerScan, NormalisesToAHorizontalTrapezoidAndConfirmsOnlySteadyCorners)
{
    cv::Mat outline = cv::Mat::zeros(300, 400, CV_8UC1);
    const std::vector<cv::Point> quad = {{60, 40}, {330, 50}, {350, 260}, {40, 250}};
    cv::polylines(outline, quad, true, cv::Scalar(255), 2);
    DocumentDetection::Corners corners;
    // The scan starts from the unset marker, so a corner it can't confirm remains recognisable.
    corners.fill(cv::Point2f(DocumentDetection::kUnsetCorner, DocumentDetection::kUnsetCorner));
    DocumentDetection::detectObjectFourCorner(outline, corners);
    const std::array<cv::Point2f, 4> expected = {cv::Point2f(60, 40), cv::Point2f(330, 50), cv::Point2f(350, 260),
                                                 cv::Point2f(40, 250)};
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(cv::norm(corners[i] - expected[i]), 9) << i << ": " << corners[i];

    // Takes the corners the first scan found and rewrites them in place, so the two calls have to
    // come in this order.
    DocumentDetection::detectHorizontalAdjustmentFourCorner(outline, corners);
    EXPECT_EQ(corners[0].y, 0);
    EXPECT_EQ(corners[1].y, 0);
    EXPECT_EQ(corners[2].y, 299);
    EXPECT_EQ(corners[3].y, 299);
    // On each side the outermost corner moves to the image border and the other keeps its distance
    // from it. On the right the quad has 330 above 350, so the lower corner goes to 399 and the
    // upper one to 399 - 20 = 379.
    EXPECT_TRUE(corners[0].x == 0 || corners[3].x == 0);
    EXPECT_TRUE(corners[1].x == 399 || corners[2].x == 399);
    EXPECT_NEAR(corners[0].x, 20, 4); // the top edge starts 20 pixels further in than the bottom edge
    EXPECT_NEAR(corners[1].x, 379, 4);

    // A blank outline confirms nothing: the set becomes the whole crop, the edge lists two points each.
    const cv::Mat blank = cv::Mat::zeros(300, 400, CV_8UC1);
    DocumentDetection::Corners none;
    none.fill(cv::Point2f(DocumentDetection::kUnsetCorner, DocumentDetection::kUnsetCorner));
    DocumentDetection::Corners unconfirmed = none;
    DocumentDetection::detectObjectFourCorner(blank, unconfirmed);
    // The comparison is exact: not one coordinate may have been touched.
    EXPECT_EQ(unconfirmed, none);
    DocumentDetection::detectHorizontalAdjustmentFourCorner(blank, none);
    EXPECT_EQ(none, (DocumentDetection::Corners{cv::Point2f(0, 0), cv::Point2f(399, 0), cv::Point2f(399, 299),
                                                cv::Point2f(0, 299)}));
}

// Both edges are expected to span the outermost x of each side. The left corners at 33 and 30 give
// 30, the right ones at 366 and 369 give 369, while y stays that of the edge's own corners.
TEST(EdgePoints, ANarrowPageGetsTheTwoCornerPointsPerEdge)
{
    cv::Mat outline = cv::Mat::zeros(300, 400, CV_8UC1);
    cv::rectangle(outline, cv::Rect(30, 30, 340, 240), cv::Scalar(255), 2);
    DocumentDetection::Corners corners = {cv::Point2f(33, 30), cv::Point2f(366, 30), cv::Point2f(369, 270),
                                          cv::Point2f(30, 270)};
    std::vector<cv::Point2f> top;
    std::vector<cv::Point2f> bottom;
    DocumentDetection::detectEdgePoints(outline, corners, top, bottom);
    EXPECT_EQ(top, (std::vector<cv::Point2f>{cv::Point2f(30, 30), cv::Point2f(369, 30)}));
    EXPECT_EQ(bottom, (std::vector<cv::Point2f>{cv::Point2f(30, 270), cv::Point2f(369, 270)}));
}
