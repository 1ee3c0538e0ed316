/*
 * Checks the geometry steps that turn a photographed page into a flat, upright image: cutting out
 * the rotated rectangle, evening out the keystone, and straightening curved top and bottom edges.
 * Each step is first tried alone on synthetic frames whose result can be worked out by hand,
 * including the inputs for which it must do nothing. The last test runs the three steps in that
 * order and compares them with correctFrame, which takes the same values in one DocumentGeometry.
 */
#include "vision/PageCorrection.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

// Fills the frame with random noise, so that even a shift of one pixel or a light resampling would
// show up in a comparison.
cv::Mat texturedFrame(int cols, int rows)
{
    cv::Mat frame(rows, cols, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(255));
    return frame;
}

// Size and type are compared first because cv::norm raises an error when they differ. The largest
// single difference must be 0, so the match is exact.
bool sameImage(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

}

TEST(CorrectFrame, AWholeFrameOrEmptyRectLeavesEveryFrameUnchanged)
{
    // One size is even and one is odd, so rounding of the centre or of half a side would be
    // noticed.
    for (const cv::Size size : {cv::Size(640, 360), cv::Size(641, 361)}) {
        const cv::Mat frame = texturedFrame(size.width, size.height);
        DocumentGeometry geometry;
        geometry.rect = PageCorrection::fullFrameRect(size.width, size.height);
        EXPECT_TRUE(sameImage(PageCorrection::correctFrame(geometry, frame), frame)) << size;
        // One side of zero is enough to make the rectangle empty, even with a height of 50.
        geometry.rect = cv::RotatedRect(cv::Point2f(100, 100), cv::Size2f(0, 50), 0);
        EXPECT_TRUE(sameImage(PageCorrection::correctFrame(geometry, frame), frame)) << size;
    }
}

TEST(CropRotateObject, AnUprightRectGivesItsOwnSizeWithAMarginOfSurroundings)
{
    cv::Mat frame(400, 600, CV_8UC3, cv::Scalar(0, 0, 255));
    // The blue object spans columns 200 to 399 and rows 100 to 249, which puts its centre at (300,
    // 175), where the rotated rectangle below is placed.
    frame(cv::Rect(200, 100, 200, 150)).setTo(cv::Scalar(255, 0, 0));
    const cv::Mat crop =
        PageCorrection::cropRotateObject(frame, cv::RotatedRect(cv::Point2f(300, 175), cv::Size2f(200, 150), 0));
    EXPECT_EQ(crop.size(), cv::Size(200, 150));
    EXPECT_EQ(crop.at<cv::Vec3b>(75, 100), cv::Vec3b(255, 0, 0));
    // The crop has the size of the rectangle, yet column 3 is still red. The source area is
    // therefore a little larger than the rectangle and is scaled down to fit.
    EXPECT_EQ(crop.at<cv::Vec3b>(75, 3), cv::Vec3b(0, 0, 255)) << "the margin shows the surroundings";
}

TEST(ObjectKeystoneAdjustment, ExactSideLengthsAreANoOpAndTheCornerRectangleIsAWarp)
{
    const cv::Mat image = texturedFrame(120, 80);
    const std::array<cv::Point2f, 4> exact = {cv::Point2f(0, 0), cv::Point2f(120, 0), cv::Point2f(120, 80),
                                              cv::Point2f(0, 80)};
    // The same data pointer means that the input's own buffer came back, with neither a warp nor a
    // copy.
    EXPECT_EQ(PageCorrection::objectKeystoneAdjustment(image, exact).data, image.data);
    // Corners on the last pixel give sides of 119 and 79, not 120 and 80, so this counts as a real
    // warp although the output size stays the same.
    const std::array<cv::Point2f, 4> inner = {cv::Point2f(0, 0), cv::Point2f(119, 0), cv::Point2f(119, 79),
                                              cv::Point2f(0, 79)};
    const cv::Mat warped = PageCorrection::objectKeystoneAdjustment(image, inner);
    EXPECT_NE(warped.data, image.data);
    EXPECT_EQ(warped.size(), image.size());
    // A left edge half as long as the right one doubles the width.
    const std::array<cv::Point2f, 4> keystone = {cv::Point2f(0, 20), cv::Point2f(119, 0), cv::Point2f(119, 80),
                                                 cv::Point2f(0, 60)};
    // The left edge runs from 20 to 60, which is 40 long, and the right one from 0 to 80. The
    // ratio 80 / 40 = 2 turns the width of 120 into 240; the height stays 80.
    EXPECT_EQ(PageCorrection::objectKeystoneAdjustment(image, keystone).size(), cv::Size(240, 80));
}

TEST(CurveAdjustment, TwoPointsPerEdgeWarpTheBandOntoTheImageRoundedUpToMultiplesOfFour)
{
    struct Case { cv::Size in; cv::Size out; };
    // 1000 and 700 are already multiples of four and stay; 1001 goes up to 1004 and 702 to 704.
    for (const Case c : {Case{{1000, 700}, {1000, 700}}, Case{{1001, 702}, {1004, 704}}}) {
        cv::Mat image(c.in, CV_8UC3, cv::Scalar(0, 0, 0));
        image(cv::Rect(10, 20, 500, 300)).setTo(cv::Scalar(255, 255, 255));
        const std::vector<cv::Point2f> top = {cv::Point2f(10, 20), cv::Point2f(510, 20)};
        const std::vector<cv::Point2f> bottom = {cv::Point2f(10, 320), cv::Point2f(510, 320)};
        const cv::Mat flat = PageCorrection::curveAdjustment(image, top, bottom);
        EXPECT_EQ(flat.size(), c.out) << c.in;
        // The white band now fills the image.
        EXPECT_GT(cv::mean(flat)[0], 250) << c.in;
    }
}

// Unconfirmed page corners leave edge lists of zero height; the page then passes without the curve step.
TEST(CurveAdjustment, ZeroHeightEdgesOrEmptyListsLeaveTheImageAlone)
{
    const cv::Mat image = texturedFrame(200, 100);
    // Both edges hold the same points, so the distance between top and bottom is zero and there is
    // no band to stretch.
    const std::vector<cv::Point2f> unset = {cv::Point2f(32767, 32767), cv::Point2f(32767, 32767)};
    EXPECT_TRUE(sameImage(PageCorrection::curveAdjustment(image, unset, unset), image));
    EXPECT_TRUE(sameImage(PageCorrection::curveAdjustment(image, {}, {}), image));
}

// correctFrame warps the frame once; the result must be the three steps' chain, up to interpolation.
TEST(CorrectFrame, TheComposedWarpMatchesTheChainOfSteps)
{
    cv::Mat frame(1080, 1920, CV_8UC3);
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x)
            frame.at<cv::Vec3b>(y, x) = cv::Vec3b(std::uint8_t(x / 8), std::uint8_t(y / 5), std::uint8_t((x + y) / 12));
    struct Case { std::vector<cv::Point2f> top, bottom; };
    // The first case has two points per edge, a straight line; the second adds a middle point that
    // bends both edges.
    const std::vector<Case> cases = {
        {{cv::Point2f(31, 30), cv::Point2f(1180, 28)}, {cv::Point2f(31, 832), cv::Point2f(1180, 835)}},
        {{cv::Point2f(31, 30), cv::Point2f(600, 20), cv::Point2f(1180, 28)},
         {cv::Point2f(31, 832), cv::Point2f(600, 840), cv::Point2f(1180, 835)}}};
    for (const Case& c : cases) {
        DocumentGeometry geometry;
        geometry.rect = cv::RotatedRect(cv::Point2f(960, 540), cv::Size2f(1201, 861), 6);
        // The top left corner is moved in by 14 pixels, so the keystone step has real work to do.
        geometry.keystoneCorners = {cv::Point2f(14, 0), cv::Point2f(1200, 0), cv::Point2f(1200, 860),
                                    cv::Point2f(0, 860)};
        geometry.topEdgePoints = c.top;
        geometry.bottomEdgePoints = c.bottom;
        const cv::Mat chained = PageCorrection::curveAdjustment(
            PageCorrection::objectKeystoneAdjustment(PageCorrection::cropRotateObject(frame, geometry.rect),
                                                     geometry.keystoneCorners),
            c.top, c.bottom);
        const cv::Mat composed = PageCorrection::correctFrame(geometry, frame);
        // The sizes must match before going on, because cv::absdiff raises an error for matrices
        // of different size.
        ASSERT_EQ(composed.size(), chained.size()) << c.top.size() << " points";
        // A border of four pixels is left out, since the two ways may sample differently at the
        // edge of the image.
        const cv::Rect inner(4, 4, composed.cols - 8, composed.rows - 8);
        cv::Mat difference;
        cv::absdiff(composed(inner), chained(inner), difference);
        // The mean is taken over the first channel, blue, in grey levels out of 255.
        EXPECT_LT(cv::mean(difference)[0], 1.5) << c.top.size() << " points";
    }
}
