#pragma once

#include <QString>

#include <opencv2/core.hpp>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Shared fixtures of the vision tests: network files written at test time, synthetic document pages and a
// recorder for engine results.
namespace VisionFixtures {

// The folder of the shipped network files (ESPCN models, the edge network's prototxt).
QString modelDir();
std::string modelPath(const char* name);

// A small edge network with the real one's layer types (Convolution, Crop, Sigmoid) whose output marks bright
// paper: a 5 × 5 averaging convolution padded to 35 pixels beyond the input, centre-cropped back, then a sigmoid.
// Writes
// prototxt and caffemodel into folder; returns their paths.
struct NetworkFiles {
    std::string prototxt;
    std::string caffemodel;
};
NetworkFiles writePaperNetwork(const QString& folder);
// A network that is not an edge network: three channels at half the input's size, where the edge network gives one
// channel at the input's size.
NetworkFiles writeWrongShapeNetwork(const QString& folder);
// The shipped prototxt with seeded random weights for every layer that has any.
NetworkFiles writeSeededEdgeNetwork(const QString& folder, unsigned seed);

// A white page with a few text lines, warped by a homography onto a softly textured background.
struct SyntheticPage {
    cv::Mat frame;
    std::array<cv::Point2f, 4> corners; // top-left, top-right, bottom-right, bottom-left in the frame
};
SyntheticPage drawPage(cv::Size frameSize, const std::array<cv::Point2f, 4>& corners, unsigned seed);

// The four corners of the largest bright region of an image, top-left first, clockwise.
std::array<cv::Point2f, 4> brightRegionCorners(const cv::Mat& image);

// Collects engine results from a worker thread; the engines' callbacks are plain functions, so one instance
// lives for the test process.
class ResultRecorder {
public:
    static ResultRecorder& shared();
    static void callback(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols);

    void reset();
    // Waits up to timeoutMs for count results in all; false on timeout.
    bool waitFor(std::size_t count, int timeoutMs = 20000);
    std::vector<cv::Mat> results();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<cv::Mat> m_results;
};

}
