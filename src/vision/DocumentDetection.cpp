/*
 * Finds a page in a picture and describes it as a rotated rectangle, four keystone corners and
 * points along its top and bottom edges. The network's edge map gives the rectangle and a filled
 * mask; inside that crop the mask or its overlap with Canny edges is reduced to a hull outline,
 * which the corner scans then read. Each stage measures in the picture the previous one produced:
 * the rectangle belongs to the frame, the keystone corners to the crop, and the edge points to the
 * crop after keystone adjustment. The stages therefore cannot be reordered, and several of them
 * overwrite the picture they are given.
 */
#include "DocumentDetection.h"

#include "PageCorrection.h"
#include "VisionLog.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Clockwise from the top left. These values index Corners, and the probes in scanCorners are
// listed in the same order.
enum Corner { topLeft, topRight, bottomRight, bottomLeft };

// A position outside the outline counts as unset, so the scans need no bounds checks of their own.
bool isSet(const cv::Mat& outline, int row, int col)
{
    if (row < 0 || row >= outline.rows || col < 0 || col >= outline.cols)
        return false;
    return outline.at<std::uint8_t>(row, col) != 0;
}

double distance(const cv::Point2f& a, const cv::Point2f& b)
{
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

// Walks inward three columns at a time from both sides, scanning each pair of columns from the top and the bottom
// at once; a corner is confirmed when two consecutive column steps hit within 9 pixels of each other. Writes the
// set only when all four are confirmed.
bool scanCorners(const cv::Mat& outline, DocumentDetection::Corners& corners, bool logBottomRight)
{
    double left = 3;
    double right = outline.cols - 1;
    std::array<cv::Point2f, 4> previous;
    // Far outside any picture, so the first hit of a corner can never confirm itself.
    previous.fill(cv::Point2f(999999, 999999));
    std::array<cv::Point2f, 4> value{};
    std::array<bool, 4> done{};
    while (right - 1 > left) {
        if (outline.rows >= 2) {
            std::array<bool, 4> found{};
            int i = 0;
            int j = outline.rows - 1;
            while (true) {
                const int leftCol = int(left);
                const int rightCol = int(right);
                const struct {
                    int row;
                    int col;
                    cv::Point2f candidate;
                } probes[4] = {{i, leftCol, cv::Point2f(float(left), float(i))},
                               {i, rightCol, cv::Point2f(float(right), float(i))},
                               {j, rightCol, cv::Point2f(float(right), float(j))},
                               {j, leftCol, cv::Point2f(float(left), float(j))}};
                for (int k = 0; k < 4; ++k) {
                    // Within a column step only the first hit counts for each corner, and a
                    // confirmed corner is frozen while the others go on.
                    if (found[k] || done[k] || !isSet(outline, probes[k].row, probes[k].col))
                        continue;
                    const cv::Point2f candidate = probes[k].candidate;
                    const double step = distance(candidate, previous[k]);
                    if (logBottomRight && k == bottomRight)
                        visionTrace("[", candidate.x, ", ", candidate.y, "]", "pixel_value_HR len : ", step);
                    value[k] = candidate;
                    found[k] = true;
                    // Hits 3 columns apart may differ by up to 8 rows. A step without a hit leaves
                    // the previous one in place, so hits 6 columns apart still confirm when they
                    // differ by at most 6 rows. The later hit becomes the corner.
                    if (step <= 9.0)
                        done[k] = true;
                    else
                        previous[k] = candidate;
                }
                ++i;
                --j;
                // The two row indexes stop where they meet, so top corners come from the upper
                // half and bottom corners from the lower: with 120 rows, rows 0 to 59 and 119 to
                // 60.
                if ((found[0] && found[1] && found[2] && found[3]) || i >= j)
                    break;
            }
        }
        left += 3;
        right -= 3;
        if (done[0] && done[1] && done[2] && done[3]) {
            corners = value;
            return true;
        }
    }
    // The caller's corners are left as they were, even if some of the four had been confirmed.
    return false;
}

}

namespace DocumentDetection {

std::optional<DocumentGeometry> detect(cv::dnn::Net& net, const cv::Mat& frame)
{
    cv::Mat mask = cv::Mat::zeros(frame.rows, frame.cols, CV_8UC1);
    const cv::RotatedRect rect = detectObjectRotatedRect(net, frame, mask);
    // A full-frame rectangle is how largestObjectRect reports that nothing large enough was found.
    if (PageCorrection::isFullFrame(rect, frame.size()))
        return std::nullopt;
    const cv::Mat docImage = PageCorrection::cropRotateObject(frame, rect);
    cv::Mat docMask = PageCorrection::cropRotateObject(mask, rect);
    cv::Mat smooth;
    // Smooths texture inside the page while keeping strong borders, so that Canny reports fewer
    // edges from the content.
    cv::bilateralFilter(docImage, smooth, 9, 200.0, 200.0, cv::BORDER_DEFAULT);
    cv::Mat edges = cannyEdges(smooth);
    cv::Mat both;
    // Must come before the drawHull calls, which replace docMask and edges with bare outlines.
    cv::bitwise_and(docMask, edges, both);
    Corners keystone;
    Corners page;
    keystone.fill(cv::Point2f(kUnsetCorner, kUnsetCorner));
    page.fill(cv::Point2f(kUnsetCorner, kUnsetCorner));
    const int maskArea = drawHull(docMask);
    const int edgeArea = drawHull(edges);
    // Compares the bounding boxes of the two hulls. A mask box of 500 x 400 and an edge box of 450
    // x 380 give 0.855, so the overlap is used; at 0.8 or less the edges cover too little of the
    // object and the mask's own hull stays.
    if (double(edgeArea) / double(maskArea) > 0.8) {
        drawHull(both);
        docMask = both;
    }
    detectHorizontalAdjustmentFourCorner(docMask, keystone);
    docMask = PageCorrection::objectKeystoneAdjustment(docMask, keystone);
    detectObjectFourCorner(docMask, page);
    DocumentGeometry geometry;
    detectEdgePoints(docMask, page, geometry.topEdgePoints, geometry.bottomEdgePoints);
    geometry.keystoneCorners = keystone;
    geometry.rect = rect;
    return geometry;
}

cv::RotatedRect detectObjectRotatedRect(cv::dnn::Net& net, const cv::Mat& frame, cv::Mat& mask)
{
    visionLog("Detect Object Rotated Rect");
    // hedEdges overwrites its argument with a single-channel map, so it gets a copy and the frame
    // stays intact.
    cv::Mat edge = frame.clone();
    hedEdges(net, edge);
    return largestObjectRect(edge, mask);
}

cv::RotatedRect largestObjectRect(const cv::Mat& edges, cv::Mat& mask)
{
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    // Any non-zero pixel counts as part of an edge; there is no threshold before this step.
    cv::findContours(edges.clone(), contours, hierarchy, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    int best = -1;
    double bestArea = 0;
    for (int i = 0; i < int(contours.size()); ++i) {
        // Judged by bounding box because an open or broken outline encloses little area while its
        // box still spans the object.
        const cv::Rect box = cv::boundingRect(contours[i]);
        const double area = double(box.width) * double(box.height);
        if (best < 0 || area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    // In a 1000 x 800 frame, a box below 80000 pixels is rejected. The mask then stays as the
    // caller passed it.
    if (best < 0 || 0.1 * double(edges.rows) * double(edges.cols) > bestArea)
        return PageCorrection::fullFrameRect(edges.cols, edges.rows);
    const cv::RotatedRect result = cv::minAreaRect(contours[best]);
    // A negative thickness fills the contour, so the mask covers the whole object and not just its
    // border.
    cv::drawContours(mask, contours, best, cv::Scalar(255, 255, 255), -1, cv::LINE_8, hierarchy, INT_MAX,
                     cv::Point(0, 0));
    return result;
}

void hedEdges(cv::dnn::Net& net, cv::Mat& image)
{
    cv::Mat small;
    cv::resize(image, small, cv::Size(300, 300), 0, 0, cv::INTER_LINEAR);
    // The channel mean is subtracted before scaling: a first-channel value of 128 becomes about
    // 239.9. The channels keep the picture's order.
    const cv::Mat blob = cv::dnn::blobFromImage(small, 10.0, cv::Size(300, 300),
                                                cv::Scalar(104.00698793, 116.66876762, 122.67891434), false, false,
                                                CV_32F);
    net.setInput(blob, "", 1.0, cv::Scalar());
    const cv::Mat out = net.forward();
    std::vector<cv::Mat> images;
    cv::dnn::imagesFromBlob(out, images);
    CV_Assert(!images.empty());
    const cv::Mat edge = images[0] * 255;
    cv::Mat resized;
    cv::resize(edge, resized, cv::Size(image.cols, image.rows), 0, 0, cv::INTER_LINEAR);
    // Saturates to 0 to 255 and turns the caller's picture into one 8-bit channel at its former
    // size, as findContours needs.
    resized.convertTo(image, CV_8U, 1.0, 0);
}

// Works at a fixed 200 x 120, so the detail that counts as an edge does not depend on the crop's
// resolution. Scaling back blends edge pixels into gray values, which is enough for later steps
// that test for non-zero.
cv::Mat cannyEdges(const cv::Mat& image)
{
    cv::Mat small;
    cv::resize(image, small, cv::Size(200, 120), 0, 0, cv::INTER_LINEAR);
    cv::Mat gray;
    cv::cvtColor(small, gray, cv::COLOR_BGR2GRAY);
    const double median = grayMedian(gray);
    // The thresholds follow the picture's brightness: a median of 128 gives 85 and 170, while for
    // 200 the upper one would be 266 and is capped at 255.
    const int low = int(std::max(0.0, (1.0 - 0.33) * median));
    const int high = int(std::min(255.0, (1.0 + 0.33) * median));
    cv::Mat edges;
    cv::Canny(gray, edges, low, high, 3, false);
    cv::Mat result;
    cv::resize(edges, result, cv::Size(image.cols, image.rows), 0, 0, cv::INTER_LINEAR);
    return result;
}

double grayMedian(const cv::Mat& gray)
{
    const int channels[] = {0};
    const int histSize[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::Mat hist;
    cv::calcHist(&gray, 1, channels, cv::Mat(), hist, 1, histSize, ranges, true, false);
    // For the 200 x 120 picture this is 12000, and the first gray level whose running total
    // exceeds it is the median.
    const long long half = (long long)(gray.rows) * gray.cols / 2;
    long long sum = 0;
    for (int bin = 0; bin < 256; ++bin) {
        sum += cvRound(hist.at<float>(bin));
        if (sum > half)
            return bin;
    }
    return -1;
}

// Replaces the picture with the outline of its largest contour's convex hull and returns the area
// of the hull's bounding box, not of the hull. A picture without contours becomes black and yields
// 0.
int drawHull(cv::Mat& image)
{
    visionLog("Draw Hull");
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(image, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    double bestArea = 0.0;
    std::size_t best = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const double area = cv::contourArea(contours[i], false);
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    image = cv::Mat::zeros(image.rows, image.cols, CV_8UC1);
    if (contours.empty())
        return 0;
    std::vector<cv::Point2f> contour(contours[best].begin(), contours[best].end());
    std::vector<cv::Point2f> poly;
    // Drops deviations of up to 15 pixels first, so small bumps on the border do not push the hull
    // outwards.
    cv::approxPolyDP(contour, poly, 15.0, false);
    std::vector<cv::Point2f> hull;
    cv::convexHull(poly, hull, false, true);
    const std::size_t n = hull.size();
    for (std::size_t i = 0; i < n; ++i) {
        const cv::Point2f& a = hull[i];
        // The remainder closes the outline: with four points, the last line runs from point 3 back
        // to point 0.
        const cv::Point2f& b = hull[(i + 1) % n];
        cv::line(image, cv::Point(cvRound(a.x), cvRound(a.y)), cv::Point(cvRound(b.x), cvRound(b.y)), cv::Scalar(255),
                 2, cv::LINE_8, 0);
    }
    const cv::Rect box = cv::boundingRect(hull);
    return box.width * box.height;
}

// Keeps only how far each side leans. The corners are moved to the top and bottom rows, and on
// each side the outer one is moved to the picture's edge. If the scan fails with all x values
// preset alike, both leans are 0 and the result is the full rectangle.
void detectHorizontalAdjustmentFourCorner(const cv::Mat& outline, Corners& c)
{
    visionLog("Detect Horizontal Adjustment Four Corner");
    scanCorners(outline, c, false);
    const float lastCol = float(outline.cols - 1);
    c[topLeft].y = 0;
    c[topRight].y = 0;
    c[bottomRight].y = float(outline.rows - 1);
    c[bottomLeft].y = float(outline.rows - 1);
    // With x at 12 on top and 5 below, the top corner becomes 7 and the bottom one 0.
    if (c[topLeft].x > c[bottomLeft].x) {
        c[topLeft].x = std::trunc(c[topLeft].x - c[bottomLeft].x);
        c[bottomLeft].x = 0;
    } else {
        c[bottomLeft].x = std::trunc(c[bottomLeft].x - c[topLeft].x);
        c[topLeft].x = 0;
    }
    // In 200 columns, x at 190 on top and 181 below become 199 and 190, so the lean of 9 is kept.
    if (c[topRight].x > c[bottomRight].x) {
        c[bottomRight].x = lastCol - std::trunc(c[topRight].x - c[bottomRight].x);
        c[topRight].x = lastCol;
    } else {
        c[topRight].x = lastCol - std::trunc(c[bottomRight].x - c[topRight].x);
        c[bottomRight].x = lastCol;
    }
}

void detectObjectFourCorner(const cv::Mat& outline, Corners& corners)
{
    visionLog("Detect Object Four Corner");
    scanCorners(outline, corners, true);
}

// Appends matching top and bottom points from left to right. Both lists must arrive with equal
// lengths, because the pairing below compares their sizes. The corners are changed too: each side
// gets one common x, the outermost of its two.
void detectEdgePoints(const cv::Mat& outline, Corners& c, std::vector<cv::Point2f>& top,
                      std::vector<cv::Point2f>& bottom)
{
    visionLog("Detect Edge Points");
    const float left = std::min(c[topLeft].x, c[bottomLeft].x);
    const float right = std::max(c[topRight].x, c[bottomRight].x);
    c[topLeft].x = left;
    c[bottomLeft].x = left;
    c[topRight].x = right;
    c[bottomRight].x = right;
    top.emplace_back(left, c[topLeft].y);
    bottom.emplace_back(left, c[bottomLeft].y);
    // Only spans wider than 3000 get points between the ends. A span of 3200 gives a step of 160
    // and at most 19 inner pairs; the bound of right - 1 keeps the end point from being sampled
    // twice.
    if (double(right) - double(left) > 3000.0) {
        const double step = (double(right) - double(left)) / 20;
        for (double x = left + step; x < double(right) - 1; x += step) {
            const int col = int(x);
            bool topHit = false;
            bool bottomHit = false;
            int i = 0;
            int j = outline.rows - 1;
            while (!(topHit && bottomHit) && i < j) {
                if (!topHit && isSet(outline, i, col)) {
                    top.emplace_back(float(x), float(i));
                    topHit = true;
                }
                if (!bottomHit && isSet(outline, j, col)) {
                    bottom.emplace_back(float(x), float(j));
                    bottomHit = true;
                }
                ++i;
                --j;
            }
            // A column that hit on one side only is dropped, so that equal indexes in both lists
            // share the same x.
            if (bottom.size() < top.size())
                top.pop_back();
            else if (top.size() < bottom.size())
                bottom.pop_back();
        }
    }
    top.emplace_back(right, c[topRight].y);
    bottom.emplace_back(right, c[bottomRight].y);
}

}
