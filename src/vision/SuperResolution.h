#pragma once

#include "FrameQueue.h"
#include "VisionEntryPoints.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn_superres.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// Super resolution of the live picture with the ESPCN networks. Moving frames are enlarged bilinearly; the first
// frames after the picture settles go through the network, whose last result is reused while the picture stays
// still. Each submitted frame yields exactly one result through the callback, on the worker thread.
// Construction throws cv::Exception when a model cannot be loaded or does not enlarge by the scale of its place.
class SuperResolution {
public:
    SuperResolution(int mode, VisionResultCallback callback, const std::string& x2Path, const std::string& x3Path,
                    const std::string& x4Path);
    // The fixed default paths; a model that cannot be loaded is written to standard output and leaves an engine
    // that takes no frames.
    SuperResolution(int mode, VisionResultCallback callback);
    ~SuperResolution();
    SuperResolution(const SuperResolution&) = delete;
    SuperResolution& operator=(const SuperResolution&) = delete;

    // May wait while two frames are queued; false when the worker has ended and the frame was dropped.
    bool submit(const std::uint8_t* pixels, int rows, int cols, int scale);
    // Network runs since construction.
    int networkRuns() const { return m_networkRuns.load(); }

private:
    void construct(int mode, VisionResultCallback callback, const std::string& x2Path, const std::string& x3Path,
                   const std::string& x4Path);
    void processThread();
    int checkMotion(const cv::Mat& frame);
    static void checkScale(cv::dnn_superres::DnnSuperResImpl& model, int scale, const std::string& path);
    cv::Mat superResolution(const cv::Mat& image, int kind);

    std::atomic<bool> m_stop{false};
    bool m_moved = false;
    std::atomic<int> m_modeNumber{-1};
    int m_stillCount = 0;
    std::unique_ptr<FrameQueue> m_queue;
    cv::Mat m_previous;
    cv::Mat m_cache;
    cv::dnn_superres::DnnSuperResImpl m_modelX4;
    cv::dnn_superres::DnnSuperResImpl m_modelX2;
    cv::dnn_superres::DnnSuperResImpl m_modelX3;
    std::atomic<VisionResultCallback> m_callback{nullptr};
    std::atomic<int> m_networkRuns{0};
    std::thread m_worker;
};
