#pragma once

#include "DocumentGeometry.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <array>
#include <optional>
#include <vector>

// Finds the page in one still frame: the edge network's map gives the page's outline and rotated rectangle; a
// Canny map and convex hulls give its outline inside the straightened crop; two column-wise scans give the
// keystone corners and the upper and lower edge.
namespace DocumentDetection {

using Corners = std::array<cv::Point2f, 4>;

// The corner value of a set no scan has confirmed.
constexpr float kUnsetCorner = 32767.0f;

// The whole pass; nothing when the frame shows no page (the previous geometry then stays).
std::optional<DocumentGeometry> detect(cv::dnn::Net& net, const cv::Mat& frame);

cv::RotatedRect detectObjectRotatedRect(cv::dnn::Net& net, const cv::Mat& frame, cv::Mat& mask);
// The largest external contour of an edge map by bounding-box area (the first of equals), as detectObjectRotatedRect
// takes it; fills it into mask. The whole-frame rectangle when it covers less than a tenth of the frame.
cv::RotatedRect largestObjectRect(const cv::Mat& edges, cv::Mat& mask);
void hedEdges(cv::dnn::Net& net, cv::Mat& image);
cv::Mat cannyEdges(const cv::Mat& image);
double grayMedian(const cv::Mat& gray);
int drawHull(cv::Mat& image);
void detectHorizontalAdjustmentFourCorner(const cv::Mat& outline, Corners& corners);
void detectObjectFourCorner(const cv::Mat& outline, Corners& corners);
void detectEdgePoints(const cv::Mat& outline, Corners& corners, std::vector<cv::Point2f>& top,
                      std::vector<cv::Point2f>& bottom);

}
