#pragma once

#include "DocumentGeometry.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

// The geometric steps that turn a frame into a flat, upright page: a perspective crop that straightens the page's
// rotated rectangle, a keystone warp that evens out its left and right edges, and a strip-wise curve flattening
// between its upper and lower edge.
namespace PageCorrection {

struct CropCorners {
    std::array<cv::Point2f, 4> source;
    std::array<cv::Point2f, 4> destination;
    cv::Size size;
};

// True when rect's bounding box is one pixel wider and higher than size: the "whole frame" rectangle.
bool isFullFrame(const cv::RotatedRect& rect, const cv::Size& size);
// The whole-frame rectangle for a frame of size cols × rows.
cv::RotatedRect fullFrameRect(int cols, int rows);

cv::Mat correctFrame(const DocumentGeometry& geometry, const cv::Mat& frame);
cv::Mat cropRotateObject(const cv::Mat& image, const cv::RotatedRect& rect);
CropCorners rotatedRectCorners(const cv::RotatedRect& rect);
cv::Mat objectKeystoneAdjustment(const cv::Mat& image, const std::array<cv::Point2f, 4>& corners);
cv::Mat curveAdjustment(const cv::Mat& image, std::vector<cv::Point2f> top, std::vector<cv::Point2f> bottom);

}
