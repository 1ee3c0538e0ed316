/*
 * Corrects live pictures on a worker thread while a second, short-lived thread looks for the page.
 * Frames go from submit through the queue to processFrame, which judges movement, may start a
 * detection on a copy of the frame, and hands the corrected picture to the callback without
 * waiting for that detection. The two threads meet in m_geometry, guarded by m_geometryMutex, and
 * in m_detecting, guarded by m_detectingMutex, which admits one pass at a time. On shutdown the
 * destructor waits for the worker, and the worker waits for the detection.
 */
#include "AutomaticCorrection.h"

#include "DocumentDetection.h"
#include "PageCorrection.h"
#include "VisionLog.h"
#include "WorkerThreadName.h"

#include <opencv2/imgproc.hpp>

#include <ctime>

namespace {
constexpr int kQueueCapacity = 1;
// In decibels: with a peak of 255, 23 dB is a mean squared error of about 326, or some 18 gray
// levels per pixel.
constexpr double kStillPsnr = 23.0;
}

AutomaticCorrection::AutomaticCorrection(int mode, VisionResultCallback callback, const std::string& prototxtPath,
                                         const std::string& caffemodelPath)
{
    visionLog("AutomaticCorrection Init");
    visionLog("prototxt path : ", prototxtPath);
    visionLog("caffemodel path : ", caffemodelPath);
    m_net = cv::dnn::readNet(prototxtPath, caffemodelPath, "");
    // Loading and checking may throw, so both come before the worker starts: destroying a running
    // std::thread would end the program.
    checkEdgeNetwork(prototxtPath);
    m_queue = std::make_unique<FrameQueue>(kQueueCapacity);
    m_modeNumber = mode;
    m_callback = callback;
    m_worker = std::thread(&AutomaticCorrection::processThread, this);
}

AutomaticCorrection::AutomaticCorrection(int mode, VisionResultCallback callback)
    : AutomaticCorrection(mode, callback, "/AIFunction/deploy.prototxt", "/AIFunction/hed_pretrained_bsds.caffemodel")
{
}

void AutomaticCorrection::checkEdgeNetwork(const std::string& prototxtPath)
{
    // Any graph loads; only an edge network gives one map at the picture's size. Anything else would never find a
    // page: say so while the caller can still be told.
    const cv::Size side(300, 300);
    // Uses the 300 x 300 side that hedEdges feeds, so the shape checked here is the one a
    // detection gets.
    m_net.setInput(cv::dnn::blobFromImage(cv::Mat(side, CV_8UC3, cv::Scalar::all(128)), 1.0, side, cv::Scalar(),
                                          false, false, CV_32F));
    const cv::Mat map = m_net.forward();
    if (map.dims != 4 || map.size[0] != 1 || map.size[1] != 1 || map.size[2] != side.height
        || map.size[3] != side.width)
        CV_Error(cv::Error::StsBadArg, "The network " + prototxtPath + " gives no edge map of the picture's size");
}

AutomaticCorrection::~AutomaticCorrection()
{
    visionLog("~AutomaticCorrection");
    // Cleared first so that frames finished during teardown are not delivered; a call already
    // loaded can still run until the join.
    m_callback = nullptr;
    m_stop = true;
    // A worker blocked in pop cannot see m_stop, so a stop frame wakes it. The queue is released
    // only after the join because the worker closes and drains it on its way out.
    if (m_queue)
        m_queue->push(EngineFrame::stop(true));
    if (m_worker.joinable())
        m_worker.join();
    m_queue.reset();
}

bool AutomaticCorrection::submit(const std::uint8_t* pixels, int rows, int cols, bool unlock)
{
    if (!m_queue)
        return false;
    return m_queue->push(EngineFrame::make(pixels, rows, cols, 1, unlock));
}

DocumentGeometry AutomaticCorrection::geometry() const
{
    std::lock_guard lock(m_geometryMutex);
    return m_geometry;
}

void AutomaticCorrection::processThread()
{
    setWorkerThreadName("vision-correct");
    visionLog("Process Thread Start");
    try {
        while (!m_stop) {
            const std::clock_t waitStart = std::clock();
            EngineFrame frame = m_queue->pop();
            visionTrace("wait frame time : ", std::clock() - waitStart);
            if (!frame.isValid()) {
                if (const VisionResultCallback callback = m_callback.load())
                    callback(frame.pixels.data(), frame.rows, frame.cols);
                break;
            }
            processFrame(frame);
        }
    } catch (const cv::Exception& e) {
        // An OpenCV error ends the worker instead of skipping one frame: the queue closes below
        // and isRunning turns false.
        visionLog(e.what());
    }
    // From here no producer may wait on this queue: whatever is still queued is dropped.
    m_queue->close();
    while (m_queue->size() > 0)
        m_queue->pop();
    {
        // The detection thread works on this object's members, so the worker may not end before it
        // does.
        std::unique_lock lock(m_detectingMutex);
        while (m_detecting) {
            visionLog("automaticCorrectionDetectThreadRunning");
            m_detectingDone.wait(lock);
        }
    }
    if (m_detection.joinable())
        m_detection.join();
    visionLog("Process Thread Finish");
}

void AutomaticCorrection::processFrame(EngineFrame& frame)
{
    const std::clock_t start = std::clock();
    // Wraps the frame's bytes without copying them, so it is valid only while the frame lives;
    // startDetection clones it for that reason.
    const cv::Mat image(frame.rows, frame.cols, CV_8UC3, frame.pixels.data());
    if (m_frameSize.empty()) {
        m_frameSize = image.size();
    } else if (image.size() != m_frameSize) {
        // A page found in frames of another size does not fit this one: the whole frame until a detection on
        // frames of this size, which starts now, locked or not; a pass under way is for the old size.
        visionLog("Frame size changed to ", frame.cols, " x ", frame.rows);
        m_frameSize = image.size();
        std::lock_guard lock(m_geometryMutex);
        m_geometry = DocumentGeometry{};
        m_geometry.rect = PageCorrection::fullFrameRect(frame.cols, frame.rows);
        m_discardDetection = true;
        m_detectionRequested = true;
        // Counts as a rest already served: the next still frame moves on to 7 and asks for no
        // second detection.
        m_stillCount = 2;
    }
    bool moved = false;
    if (frame.unlock) {
        if (checkMotion(image) == 0) {
            moved = true;
            visionTrace("Move..", "[", frame.cols, " x ", frame.rows, "]");
            m_stillCount = 0;
            m_detectionRequested = false;
            std::lock_guard lock(m_geometryMutex);
            m_geometry.rect = PageCorrection::fullFrameRect(frame.cols, frame.rows);
            m_geometry.topEdgePoints.clear();
            m_geometry.bottomEdgePoints.clear();
            // A pass still running looked at the picture before the movement, so its result must
            // not be stored.
            m_discardDetection = true;
        } else {
            visionTrace("Stop..");
            // The second still frame in a row asks for a detection. The count runs 0, 1, 2 and
            // then stays at 7, so a long rest asks once.
            if (m_stillCount == 1) {
                m_detectionRequested = true;
                m_stillCount = 2;
            } else if (m_stillCount >= 2) {
                m_stillCount = 7;
            } else {
                m_stillCount = 1;
            }
        }
    } else if (!m_motionReference.empty()) {
        // A black reference makes the first frame after unlocking read as movement, unless it is
        // nearly black itself.
        m_motionReference.setTo(cv::Scalar(0));
    }
    if (!moved)
        startDetection(image);
    cv::Mat result = PageCorrection::correctFrame(geometry(), image);
    // The callback receives no row stride, so the rows must lie back to back in memory.
    if (!result.isContinuous())
        result = result.clone();
    if (const VisionResultCallback callback = m_callback.load())
        callback(result.data, result.rows, result.cols);
    visionTrace("process time : ", std::clock() - start);
    visionTrace("crop size..", "[", result.cols, " x ", result.rows, "]");
}

// Returns 1 for a still picture and 0 for a moved one, comparing 256 x 256 gray copies so that
// frames of different sizes can be compared. The first frame would match itself perfectly, so it
// is reported as moved.
int AutomaticCorrection::checkMotion(const cv::Mat& frame)
{
    cv::Mat small;
    cv::resize(frame, small, cv::Size(256, 256), 0, 0, cv::INTER_LINEAR_EXACT);
    cv::cvtColor(small, small, cv::COLOR_RGB2GRAY);
    const bool hadReference = !m_motionReference.empty();
    if (!hadReference)
        m_motionReference = small.clone();
    const double psnr = cv::PSNR(m_motionReference, small, 255);
    visionTrace("psnr : ", psnr);
    m_motionReference = small.clone();
    return psnr >= kStillPsnr && hadReference ? 1 : 0;
}

void AutomaticCorrection::startDetection(const cv::Mat& frame)
{
    if (!m_detectionRequested)
        return;
    {
        // When a pass is under way, the return leaves m_detectionRequested set and a later frame
        // tries again.
        std::lock_guard lock(m_detectingMutex);
        if (m_detecting)
            return;
        m_detecting = true;
    }
    m_detectionRequested = false;
    {
        std::lock_guard lock(m_geometryMutex);
        m_discardDetection = false;
    }
    // The previous pass has cleared its flag; joining only collects its ended thread.
    if (m_detection.joinable())
        m_detection.join();
    ++m_detectionsStarted;
    m_detection = std::thread(&AutomaticCorrection::autoCorrectDetect, this, frame.clone());
}

void AutomaticCorrection::autoCorrectDetect(cv::Mat frame)
{
    setWorkerThreadName("vision-detect");
    visionLog("autoCorrectDetect");
    try {
        // Only one pass runs at a time, so m_net needs no lock here. When no page is found, the
        // current geometry stays.
        if (const std::optional<DocumentGeometry> found = DocumentDetection::detect(m_net, frame)) {
            std::lock_guard lock(m_geometryMutex);
            if (!m_discardDetection)
                m_geometry = *found;
        }
    } catch (const cv::Exception& e) {
        visionLog(e.what());
    }
    finishDetection();
}

void AutomaticCorrection::finishDetection()
{
    // Counted before the flag drops, so whenever m_detecting is false the started and finished
    // counts agree.
    ++m_detectionsFinished;
    std::lock_guard lock(m_detectingMutex);
    m_detecting = false;
    m_detectingDone.notify_all();
}
