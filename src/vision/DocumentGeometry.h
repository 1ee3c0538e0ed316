#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <vector>

// What the last accepted detection found: the page's minimum-area rectangle in the frame, the keystone corners
// inside the straightened crop (top-left, top-right, bottom-right, bottom-left) and the page's upper and lower
// edge inside the keystone-corrected crop, at the same x positions.
struct DocumentGeometry {
    cv::RotatedRect rect{cv::Point2f(0, 0), cv::Size2f(0, 0), 0};
    std::array<cv::Point2f, 4> keystoneCorners{};
    std::vector<cv::Point2f> topEdgePoints;
    std::vector<cv::Point2f> bottomEdgePoints;
};
