#include "PageCorrection.h"

#include "VisionLog.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

cv::Mat warp(const cv::Mat& image, const std::array<cv::Point2f, 4>& from, const std::array<cv::Point2f, 4>& to,
             cv::Size size)
{
    const cv::Mat transform = cv::getPerspectiveTransform(from.data(), to.data(), cv::DECOMP_LU);
    cv::Mat result;
    cv::warpPerspective(image, result, transform, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    return result;
}

double distance(const cv::Point2f& a, const cv::Point2f& b)
{
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

}

namespace PageCorrection {

bool isFullFrame(const cv::RotatedRect& rect, const cv::Size& size)
{
    const cv::Rect box = rect.boundingRect();
    if (box.width == size.width + 1 && box.height == size.height + 1)
        return true;
    // An odd width or height puts the whole-frame rectangle's bounding box two pixels out; it still means "no page".
    const cv::RotatedRect whole = fullFrameRect(size.width, size.height);
    return rect.center == whole.center && rect.size == whole.size && rect.angle == 0;
}

cv::RotatedRect fullFrameRect(int cols, int rows)
{
    return cv::RotatedRect(cv::Point2f(float(cols / 2), float(rows / 2)), cv::Size2f(float(cols), float(rows)), 0);
}

cv::Mat correctFrame(const DocumentGeometry& geometry, const cv::Mat& frame)
{
    if (isFullFrame(geometry.rect, frame.size()))
        return frame;
    if (geometry.rect.size.width == 0 || geometry.rect.size.height == 0)
        return frame;
    const cv::Mat doc = cropRotateObject(frame, geometry.rect);
    const cv::Mat flat = objectKeystoneAdjustment(doc, geometry.keystoneCorners);
    return curveAdjustment(flat, geometry.topEdgePoints, geometry.bottomEdgePoints);
}

CropCorners rotatedRectCorners(const cv::RotatedRect& rect)
{
    cv::Point2f pts[4];
    rect.points(pts);
    visionLog("angle : ", rect.angle);
    CropCorners corners;
    float a = 0;
    float b = 0;
    if (rect.angle < 45) {
        corners.source = {pts[1], pts[2], pts[3], pts[0]};
        a = rect.size.width;
        b = rect.size.height;
    } else {
        corners.source = {pts[0], pts[1], pts[2], pts[3]};
        a = rect.size.height;
        b = rect.size.width;
    }
    const float right = std::trunc(a - 1);
    const float bottom = std::trunc(b - 1);
    corners.destination = {cv::Point2f(0, 0), cv::Point2f(right, 0), cv::Point2f(right, bottom),
                           cv::Point2f(0, bottom)};
    corners.size = cv::Size(int(a), int(b));
    corners.source[0] += cv::Point2f(-30, -30);
    corners.source[1] += cv::Point2f(30, -30);
    corners.source[2] += cv::Point2f(30, 30);
    corners.source[3] += cv::Point2f(-30, 30);
    return corners;
}

cv::Mat cropRotateObject(const cv::Mat& image, const cv::RotatedRect& rect)
{
    visionLog("Crop Rotate Object");
    const CropCorners corners = rotatedRectCorners(rect);
    return warp(image, corners.source, corners.destination, corners.size);
}

cv::Mat objectKeystoneAdjustment(const cv::Mat& image, const std::array<cv::Point2f, 4>& p)
{
    visionLog("Object Keystone Adjustment");
    const double left = distance(p[0], p[3]);
    const double top = distance(p[0], p[1]);
    const double right = distance(p[1], p[2]);
    const double bottom = distance(p[2], p[3]);
    if (left == image.rows && top == image.cols && right == image.rows && bottom == image.cols)
        return image;
    // Corners that collapse a side edge have no ratio to even out.
    if (left == 0 || right == 0)
        return image;
    const double ratio = left / right;
    const double f = ratio > 1 ? ratio : 1 / ratio;
    const float width = float(f * image.cols);
    const auto rows = float(image.rows);
    return warp(image, p, {cv::Point2f(0, 0), cv::Point2f(width, 0), cv::Point2f(width, rows), cv::Point2f(0, rows)},
                cv::Size(int(width), image.rows));
}

cv::Mat curveAdjustment(const cv::Mat& image, std::vector<cv::Point2f> top, std::vector<cv::Point2f> bottom)
{
    visionLog("Curve Adjustment");
    if (top.empty() || bottom.empty() || top.size() != bottom.size() || top.size() < 2)
        return image;
    const int n = int(top.size());
    const int stripWidth = image.cols / (n - 1);
    const double ref = distance(top[n - 2], bottom[n - 2]);
    // An edge of zero height (the page corners were not confirmed) gives no strip to stretch: the page passes flat.
    for (int i = 0; i < n; ++i) {
        if (distance(top[i], bottom[i]) == 0)
            return image;
    }
    if (ref == 0 || stripWidth <= 0)
        return image;
    const auto rows = float(image.rows);
    cv::Mat result;
    for (int i = 0; i + 1 < n; ++i) {
        const double q = distance(top[i], bottom[i]) / ref;
        const int w = int(std::max(q, 1 / q) * stripWidth);
        visionLog("width : ", w);
        const auto wf = float(w);
        cv::Mat strip = warp(image, {top[i], top[i + 1], bottom[i + 1], bottom[i]},
                             {cv::Point2f(0, 0), cv::Point2f(wf, 0), cv::Point2f(wf, rows), cv::Point2f(0, rows)},
                             cv::Size(w, image.rows));
        if (result.empty())
            result = strip;
        else
            cv::hconcat(result, strip, result);
    }
    if (result.cols % 4 != 0 || result.rows % 4 != 0) {
        const int width4 = ((result.cols + 3) / 4) * 4;
        const int height4 = ((result.rows + 3) / 4) * 4;
        const auto w = float(result.cols);
        const auto h = float(result.rows);
        const auto w4 = float(width4);
        const auto h4 = float(height4);
        result = warp(result, {cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h), cv::Point2f(0, h)},
                      {cv::Point2f(0, 0), cv::Point2f(w4, 0), cv::Point2f(w4, h4), cv::Point2f(0, h4)},
                      cv::Size(width4, height4));
    }
    return result;
}

}
