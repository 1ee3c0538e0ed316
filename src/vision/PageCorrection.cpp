#include "PageCorrection.h"

#include "VisionLog.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <optional>

namespace {

using Quad = std::array<cv::Point2f, 4>;

// One perspective step: where it maps and the size of the image it makes.
struct Warp {
    cv::Mat transform;
    cv::Size size;

    // This step after another; the image in between is never made.
    Warp after(const Warp& first) const { return {transform * first.transform, size}; }
};

Warp warpBetween(const Quad& from, const Quad& to, cv::Size size)
{
    return {cv::getPerspectiveTransform(from.data(), to.data(), cv::DECOMP_LU), size};
}

cv::Mat apply(const cv::Mat& image, const Warp& warp)
{
    cv::Mat result;
    cv::warpPerspective(image, result, warp.transform, warp.size, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(0));
    return result;
}

Quad rectangle(float width, float height)
{
    return {cv::Point2f(0, 0), cv::Point2f(width, 0), cv::Point2f(width, height), cv::Point2f(0, height)};
}

double distance(const cv::Point2f& a, const cv::Point2f& b)
{
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

Warp cropWarp(const cv::RotatedRect& rect)
{
    visionTrace("Crop Rotate Object");
    const PageCorrection::CropCorners corners = PageCorrection::rotatedRectCorners(rect);
    return warpBetween(corners.source, corners.destination, corners.size);
}

// Nothing when the corners already span the image exactly or collapse a side edge.
std::optional<Warp> keystoneWarp(cv::Size image, const Quad& p)
{
    visionTrace("Object Keystone Adjustment");
    const double left = distance(p[0], p[3]);
    const double top = distance(p[0], p[1]);
    const double right = distance(p[1], p[2]);
    const double bottom = distance(p[2], p[3]);
    if (left == image.height && top == image.width && right == image.height && bottom == image.width)
        return std::nullopt;
    if (left == 0 || right == 0)
        return std::nullopt;
    const double ratio = left / right;
    const double f = ratio > 1 ? ratio : 1 / ratio;
    const auto width = float(f * image.width);
    return warpBetween(p, rectangle(width, float(image.height)), cv::Size(int(width), image.height));
}

// The strips between the upper and lower edge, or nothing when the edges give none (missing, unequal lists, or
// an edge of zero height where the page corners were not confirmed: the page then passes flat).
std::optional<std::vector<Warp>> stripWarps(cv::Size image, const std::vector<cv::Point2f>& top,
                                            const std::vector<cv::Point2f>& bottom)
{
    visionTrace("Curve Adjustment");
    if (top.size() < 2 || top.size() != bottom.size())
        return std::nullopt;
    const int n = int(top.size());
    const int stripWidth = image.width / (n - 1);
    const double ref = distance(top[n - 2], bottom[n - 2]);
    for (int i = 0; i < n; ++i) {
        if (distance(top[i], bottom[i]) == 0)
            return std::nullopt;
    }
    if (ref == 0 || stripWidth <= 0)
        return std::nullopt;
    std::vector<Warp> strips;
    for (int i = 0; i + 1 < n; ++i) {
        const double q = distance(top[i], bottom[i]) / ref;
        const int w = int(std::max(q, 1 / q) * stripWidth);
        visionTrace("width : ", w);
        strips.push_back(warpBetween({top[i], top[i + 1], bottom[i + 1], bottom[i]},
                                     rectangle(float(w), float(image.height)), cv::Size(w, image.height)));
    }
    return strips;
}

// Stretches a size that is not a multiple of 4 in both directions up to the next one.
std::optional<Warp> roundUpWarp(cv::Size size)
{
    if (size.width % 4 == 0 && size.height % 4 == 0)
        return std::nullopt;
    const int width4 = ((size.width + 3) / 4) * 4;
    const int height4 = ((size.height + 3) / 4) * 4;
    return warpBetween(rectangle(float(size.width), float(size.height)), rectangle(float(width4), float(height4)),
                       cv::Size(width4, height4));
}

cv::Mat joinStrips(const cv::Mat& image, const std::vector<Warp>& strips)
{
    cv::Mat result;
    for (const Warp& strip : strips) {
        const cv::Mat part = apply(image, strip);
        if (result.empty())
            result = part;
        else
            cv::hconcat(result, part, result);
    }
    if (const std::optional<Warp> roundUp = roundUpWarp(result.size()))
        result = apply(result, *roundUp);
    return result;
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

// The crop, keystone and (for a single strip) curve steps are composed into one warp of the frame: each step's
// corners lie inside the image before it, so the result is the chain's, with one interpolation instead of three.
cv::Mat correctFrame(const DocumentGeometry& geometry, const cv::Mat& frame)
{
    if (isFullFrame(geometry.rect, frame.size()))
        return frame;
    if (geometry.rect.size.width == 0 || geometry.rect.size.height == 0)
        return frame;
    Warp total = cropWarp(geometry.rect);
    if (const std::optional<Warp> keystone = keystoneWarp(total.size, geometry.keystoneCorners))
        total = keystone->after(total);
    const std::optional<std::vector<Warp>> strips =
        stripWarps(total.size, geometry.topEdgePoints, geometry.bottomEdgePoints);
    if (!strips)
        return apply(frame, total);
    if (strips->size() > 1)
        return joinStrips(apply(frame, total), *strips);
    total = strips->front().after(total);
    if (const std::optional<Warp> roundUp = roundUpWarp(total.size))
        total = roundUp->after(total);
    return apply(frame, total);
}

CropCorners rotatedRectCorners(const cv::RotatedRect& rect)
{
    cv::Point2f pts[4];
    rect.points(pts);
    visionTrace("angle : ", rect.angle);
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
    corners.destination = rectangle(std::trunc(a - 1), std::trunc(b - 1));
    corners.size = cv::Size(int(a), int(b));
    corners.source[0] += cv::Point2f(-30, -30);
    corners.source[1] += cv::Point2f(30, -30);
    corners.source[2] += cv::Point2f(30, 30);
    corners.source[3] += cv::Point2f(-30, 30);
    return corners;
}

cv::Mat cropRotateObject(const cv::Mat& image, const cv::RotatedRect& rect)
{
    return apply(image, cropWarp(rect));
}

cv::Mat objectKeystoneAdjustment(const cv::Mat& image, const std::array<cv::Point2f, 4>& corners)
{
    const std::optional<Warp> keystone = keystoneWarp(image.size(), corners);
    return keystone ? apply(image, *keystone) : image;
}

cv::Mat curveAdjustment(const cv::Mat& image, std::vector<cv::Point2f> top, std::vector<cv::Point2f> bottom)
{
    const std::optional<std::vector<Warp>> strips = stripWarps(image.size(), top, bottom);
    return strips ? joinStrips(image, *strips) : image;
}

}
