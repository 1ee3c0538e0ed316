/*
 * Enlarges frames on a worker thread that takes them from a bounded queue and reports through a
 * callback. Each frame is compared with the one before: moving pictures get a quick resize,
 * settled ones go through the network, and a picture that stays still is answered from a cache.
 * The constructor loads and tries out the models before the worker starts. After that the
 * networks, cache and motion state are used by the worker alone, and the destructor stops and
 * joins it before they go.
 */
#include "SuperResolution.h"

#include "VisionLog.h"
#include "WorkerThreadName.h"

#include <opencv2/imgproc.hpp>

#include <ctime>

namespace {
// Two frames may wait besides the one being processed; submitting another blocks the caller until
// the worker takes one.
constexpr int kQueueCapacity = 2;
enum Motion { moving = 0, settled = 1, still = 2 };
}

SuperResolution::SuperResolution(int mode, VisionResultCallback callback, const std::string& x2Path,
                                 const std::string& x3Path, const std::string& x4Path)
{
    construct(mode, callback, x2Path, x3Path, x4Path);
}

SuperResolution::SuperResolution(int mode, VisionResultCallback callback)
{
    // Unlike the constructor with paths, this one swallows a load failure. The object then exists
    // without a worker, and submit returns false.
    try {
        construct(mode, callback, "/AIFunction/ESPCN_x2.pb", "/AIFunction/ESPCN_x3.pb", "/AIFunction/ESPCN_x4.pb");
    } catch (const cv::Exception& e) {
        visionLog(e.what());
    }
}

void SuperResolution::construct(int mode, VisionResultCallback callback, const std::string& x2Path,
                                const std::string& x3Path, const std::string& x4Path)
{
    const std::clock_t start = std::clock();
    m_queue = std::make_unique<FrameQueue>(kQueueCapacity);
    m_modeNumber = mode;
    m_callback = callback;
    visionLog("SuperResolution Init");
    const struct {
        const std::string& path;
        cv::dnn_superres::DnnSuperResImpl& model;
        int scale;
    } models[] = {{x2Path, m_modelX2, 2}, {x3Path, m_modelX3, 3}, {x4Path, m_modelX4, 4}};
    for (const auto& entry : models) {
        visionLog("path : ", entry.path);
        entry.model.readModel(entry.path);
        entry.model.setModel("espcn", entry.scale);
        checkScale(entry.model, entry.scale, entry.path);
    }
    // Started last: a model that fails to load throws before any thread exists, and the worker
    // never sees a half-loaded set.
    m_worker = std::thread(&SuperResolution::processThread, this);
    visionLog("init Time : ", std::clock() - start);
}

void SuperResolution::checkScale(cv::dnn_superres::DnnSuperResImpl& model, int scale, const std::string& path)
{
    // A graph of another scale loads without complaint and would end the worker on its first frame: try it once
    // on a small picture while the caller can still be told.
    const cv::Mat probe(8, 8, CV_8UC3, cv::Scalar::all(128));
    cv::Mat result;
    model.upsample(probe, result);
    // For scale 3 the 8 × 8 probe must come back as 24 × 24 with three 8-bit channels.
    if (result.size() != cv::Size(probe.cols * scale, probe.rows * scale) || result.type() != CV_8UC3)
        CV_Error(cv::Error::StsBadArg, "The model " + path + " does not enlarge a picture " + std::to_string(scale)
                                           + " times");
}

SuperResolution::~SuperResolution()
{
    visionLog("~Super Resolution");
    // The callback goes first, so a result finished from here on is not delivered. The stop frame
    // then wakes a worker waiting in pop. If the worker has already ended, its queue is closed and
    // push returns at once, so this cannot hang on a full queue.
    m_callback = nullptr;
    m_stop = true;
    if (m_queue && m_worker.joinable())
        m_queue->push(EngineFrame::stop(false));
    if (m_worker.joinable())
        m_worker.join();
    m_queue.reset();
}

bool SuperResolution::submit(const std::uint8_t* pixels, int rows, int cols, int scale)
{
    if (!m_queue || !m_worker.joinable())
        return false;
    return m_queue->push(EngineFrame::make(pixels, rows, cols, scale, false));
}

void SuperResolution::processThread()
{
    setWorkerThreadName("vision-superres");
    visionLog("Process Thread Start");
    try {
        while (!m_stop) {
            const std::clock_t start = std::clock();
            EngineFrame frame = m_queue->pop();
            // True for the stop frame, which pop also returns once the queue is closed and empty.
            if (!frame.isValid())
                break;
            visionTrace("Take Time : ", std::clock() - start);
            const cv::Mat input(frame.rows, frame.cols, CV_8UC3, frame.pixels.data());
            cv::Mat image;
            switch (checkMotion(input)) {
            case moving:
                visionTrace("Move..");
                m_stillCount = 0;
                // Bilinear, but of the same output size as the network's result, so the receiver
                // sees no size change when motion stops.
                cv::resize(input, image, cv::Size(frame.cols * frame.kind, frame.rows * frame.kind), 0, 0,
                           cv::INTER_LINEAR);
                break;
            case settled:
                visionTrace("Move2Stop..");
                image = superResolution(input, frame.kind);
                m_cache = image;
                ++m_stillCount;
                break;
            default:
                visionTrace("Stop..");
                // The cache answers only for the size it was made at: a new scale needs the network again.
                if (m_stillCount < 2 || m_cache.size() != cv::Size(frame.cols * frame.kind, frame.rows * frame.kind)) {
                    image = superResolution(input, frame.kind);
                    m_cache = image;
                    ++m_stillCount;
                } else {
                    image = m_cache;
                    // Reached after two network runs on the resting picture. From zero: settled
                    // makes the count 1, the next still frame runs the network and makes it 2, and
                    // the one after lands here. Any value of at least 2 keeps the cache in use
                    // until motion resets it.
                    m_stillCount = 7;
                }
                break;
            }
            // The result must not share the frame's pixels, which go with the frame.
            const cv::Mat result = image.data == input.data || !image.isContinuous() ? image.clone() : image;
            frame.pixels.clear();
            // Loaded once into a local, so the destructor clearing m_callback between test and
            // call cannot lead to a null call.
            if (const VisionResultCallback callback = m_callback.load())
                callback(result.data, result.rows, result.cols);
            visionTrace("Process Time : ", std::clock() - start);
            if (m_stop)
                break;
        }
    } catch (const cv::Exception& e) {
        visionLog(e.what());
    }
    // Closed before draining: producers blocked on a full queue wake up and are refused, and no
    // new frame can arrive behind the loop. This also runs after an exception.
    m_queue->close();
    while (m_queue->size() > 0)
        m_queue->pop();
    visionLog("Process Thread Finish");
}

// Sorts a frame by its PSNR against the previous one, in decibels, where higher means more alike.
// Values of 20, 40, 40 give moving, settled, still: the first sets m_moved, the second clears it.
// Identical frames come out far above 100 and count as still, leaving m_moved as it was.
int SuperResolution::checkMotion(const cv::Mat& frame)
{
    if (!m_previous.empty() && m_previous.rows == frame.rows && m_previous.cols == frame.cols) {
        const double psnr = cv::PSNR(m_previous, frame, 255);
        // Into the same buffer each frame while the size holds.
        frame.copyTo(m_previous);
        if (psnr < 25.0) {
            m_moved = true;
            return moving;
        }
        if (psnr > 100.0 || psnr < 32.0)
            return still;
        if (m_moved) {
            m_moved = false;
            return settled;
        }
        return still;
    }
    // With no earlier frame of this size there is nothing to compare, so the picture counts as
    // settled and goes through the network.
    frame.copyTo(m_previous);
    return settled;
}

cv::Mat SuperResolution::superResolution(const cv::Mat& image, int kind)
{
    visionTrace("Super Resolution");
    cv::dnn_superres::DnnSuperResImpl* model = nullptr;
    if (kind == 4)
        model = &m_modelX4;
    else if (kind == 3)
        model = &m_modelX3;
    else if (kind == 2)
        model = &m_modelX2;
    // A copy, never a view: the cache outlives the frame's pixels.
    if (image.empty() || !model)
        return image.clone();
    // Counts real network passes only; an empty image or a scale other than 2, 3 or 4 has already
    // returned as an unscaled copy.
    ++m_networkRuns;
    cv::Mat result;
    model->upsample(image, result);
    return result;
}
