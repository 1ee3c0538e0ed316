#pragma once

#include "DocumentGeometry.h"
#include "FrameQueue.h"
#include "HedCropLayer.h"
#include "VisionEntryPoints.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Curve-flatten correction of the live picture. A worker watches for camera movement, starts one page detection
// each time the picture comes to rest, and corrects every frame with the geometry of the last completed
// detection; each submitted frame yields exactly one result through the callback, on the worker thread.
// Construction throws cv::Exception when the edge network cannot be loaded or gives no edge map of the picture's
// size. A frame of a new size starts from the whole frame and a detection of its own.
class AutomaticCorrection {
public:
    AutomaticCorrection(int mode, VisionResultCallback callback, const std::string& prototxtPath,
                        const std::string& caffemodelPath);
    AutomaticCorrection(int mode, VisionResultCallback callback);
    ~AutomaticCorrection();
    AutomaticCorrection(const AutomaticCorrection&) = delete;
    AutomaticCorrection& operator=(const AutomaticCorrection&) = delete;

    // May wait while a frame is already queued; false when the worker has ended and the frame was dropped.
    bool submit(const std::uint8_t* pixels, int rows, int cols, bool unlock);

    DocumentGeometry geometry() const;
    // Detection passes started and finished since construction.
    int detectionsStarted() const { return m_detectionsStarted.load(); }
    int detectionsFinished() const { return m_detectionsFinished.load(); }
    bool isRunning() const { return !m_queue->isClosed(); }

private:
    void checkEdgeNetwork(const std::string& prototxtPath);
    void processThread();
    void processFrame(EngineFrame& frame);
    int checkMotion(const cv::Mat& frame);
    void startDetection(const cv::Mat& frame);
    void autoCorrectDetect(cv::Mat frame);
    void finishDetection();

    std::atomic<int> m_modeNumber{-1};
    int m_stillCount = 0;
    // The size of the frames the geometry was found in.
    cv::Size m_frameSize;
    cv::Mat m_motionReference;
    // Declared before the network: the layer type must be registered while the network is read and outlive it.
    HedCropLayer::Registration m_cropRegistration;
    cv::dnn::Net m_net;
    std::unique_ptr<FrameQueue> m_queue;

    mutable std::mutex m_geometryMutex;
    DocumentGeometry m_geometry;

    std::mutex m_detectingMutex;
    std::condition_variable m_detectingDone;
    bool m_detecting = false;
    std::atomic<bool> m_detectionRequested{false};
    // Read and written under m_geometryMutex, so a movement and a pass's store never cross.
    bool m_discardDetection = false;
    std::atomic<bool> m_stop{false};
    std::atomic<VisionResultCallback> m_callback{nullptr};
    std::atomic<int> m_detectionsStarted{0};
    std::atomic<int> m_detectionsFinished{0};

    std::thread m_detection;
    std::thread m_worker;
};
