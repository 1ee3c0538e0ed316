// Super-resolution quality and speed of the vision engine against OpenCV's own DnnSuperResImpl, and the
// correction engine's geometry stage on 1080p frames.
//   benchVision [Set5 folder] [models folder]
// The quality comparison needs the Set5 benchmark images, which carry no licence and are not part of the
// repository: without their folder it is left out and the bench says so. The models default to the ones the
// application ships.

#include "core/LargeBuffers.h"
#include "vision/PageCorrection.h"
#include "vision/SuperResolution.h"

#include <opencv2/dnn_superres.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

// The engine's results: how many so far and the last one, copied as an application would take it.
struct Results {
    std::mutex mutex;
    std::condition_variable arrived;
    std::size_t count = 0;
    cv::Mat last;
} results;

void collect(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols)
{
    std::lock_guard lock(results.mutex);
    cv::Mat(rows, cols, CV_8UC3, pixels).copyTo(results.last);
    ++results.count;
    results.arrived.notify_all();
}

std::size_t resultCount()
{
    std::lock_guard lock(results.mutex);
    return results.count;
}

void waitForResults(std::size_t count)
{
    std::unique_lock lock(results.mutex);
    results.arrived.wait(lock, [&] { return results.count >= count; });
}

// Y as super-resolution papers measure it: ITU-R BT.601 studio range (16-235), in floating point and never
// rounded to 8 bits, which would cost the figures a few hundredths of a dB.
cv::Mat studioY(const cv::Mat& bgr)
{
    cv::Mat pixels;
    bgr.convertTo(pixels, CV_64FC3);
    cv::Mat y;
    cv::transform(pixels, y, cv::Matx13d(24.966 / 255.0, 128.553 / 255.0, 65.481 / 255.0));
    return y + 16.0;
}

double yPsnr(const cv::Mat& a, const cv::Mat& b, int shave)
{
    const cv::Rect inner(shave, shave, a.cols - 2 * shave, a.rows - 2 * shave);
    return cv::PSNR(studioY(a(inner)), studioY(b(inner)), 255);
}

// Per frame: wall time, the process's CPU time and the pages it faulted in (memory given back to the system
// and taken again shows up there).
struct Cost {
    double wallMs = 1e300;
    double cpuMs = 1e300;
    double faults = 1e300;
    void keepBest(const Cost& other)
    {
        wallMs = std::min(wallMs, other.wallMs);
        cpuMs = std::min(cpuMs, other.cpuMs);
        faults = std::min(faults, other.faults);
    }
};

template <typename Work>
Cost measure(int frames, const Work& work)
{
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    };
    const auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_minflt + usage.ru_majflt);
    };
    const double cpuStart = cpuMs();
    const double faultsStart = faults();
    const auto start = Clock::now();
    work();
    Cost cost;
    cost.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    cost.cpuMs = (cpuMs() - cpuStart) / frames;
    cost.faults = (faults() - faultsStart) / frames;
    return cost;
}

std::string model(const std::string& folder, int scale)
{
    return folder + "/ESPCN_x" + std::to_string(scale) + ".pb";
}

}

int main(int argc, char** argv)
{
    const std::string models = argc > 2 ? argv[2] : VELMO_MODEL_DIR;
    if (!std::filesystem::exists(model(models, 4))) {
        std::cerr << "No ESPCN models in " << models << "\nusage: benchVision [Set5 folder] [models folder]\n";
        return 2;
    }
    // The allocator as the application sets it at start, for the engine and the reference alike.
    const bool buffersKept = LargeBuffers::keep();
    std::vector<cv::Mat> set5;
    if (argc > 1 && std::filesystem::is_directory(argv[1]))
        for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
            if (entry.path().extension() == ".png")
                set5.push_back(cv::imread(entry.path().string(), cv::IMREAD_COLOR));
    std::cout.setstate(std::ios::failbit); // the engine's diagnostics
    SuperResolution engine(1, &collect, model(models, 2), model(models, 3), model(models, 4));

    if (set5.empty()) {
        std::printf("No Set5 folder given (or no PNG images in it): the quality comparison is left out.\n\n");
    } else {
        std::printf("Super resolution, Y-PSNR (BT.601 studio range) on %zu Set5 images (bicubic-downscaled, border "
                    "shaved by the scale)\n",
                    set5.size());
        std::printf("%-6s %12s %16s %10s\n", "scale", "engine dB", "DnnSuperRes dB", "diff dB");
        bool agree = true;
        for (const int scale : {2, 3, 4}) {
            cv::dnn_superres::DnnSuperResImpl reference;
            reference.readModel(model(models, scale));
            reference.setModel("espcn", scale);
            double enginePsnr = 0;
            double referencePsnr = 0;
            for (const cv::Mat& image : set5) {
                const cv::Mat truth = image(cv::Rect(0, 0, image.cols / scale * scale, image.rows / scale * scale));
                cv::Mat small;
                cv::resize(truth, small, cv::Size(truth.cols / scale, truth.rows / scale), 0, 0, cv::INTER_CUBIC);
                // A frame of a new size counts as settled, so the engine's network answers it.
                const std::size_t before = resultCount();
                engine.submit(small.data, small.rows, small.cols, scale);
                waitForResults(before + 1);
                cv::Mat expected;
                reference.upsample(small, expected);
                enginePsnr += yPsnr(results.last, truth, scale);
                referencePsnr += yPsnr(expected, truth, scale);
            }
            enginePsnr /= double(set5.size());
            referencePsnr /= double(set5.size());
            agree = agree && std::abs(enginePsnr - referencePsnr) <= 0.05;
            std::printf("x%-5d %12.3f %16.3f %10.3f\n", scale, enginePsnr, referencePsnr, enginePsnr - referencePsnr);
        }
        std::printf("agreement within 0.05 dB: %s\n\n", agree ? "yes" : "NO");
    }

    // Speed: the engine (its queue, motion check, network and hand-over) against DnnSuperResImpl::upsample alone,
    // x4 on 480x270 frames with the network on every frame (two sizes alternate, so each frame settles anew), at
    // one and at eight OpenCV threads. Both run in this process, under the allocator settings the application
    // makes at start. The machine may be shared: the two alternate, and each keeps its best round.
    constexpr int kFrames = 24;
    constexpr int kRounds = 5;
    std::vector<cv::Mat> inputs;
    for (int i = 0; i < kFrames; ++i) {
        cv::Mat frame(270 + (i % 2), 480, CV_8UC3);
        cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(255));
        cv::GaussianBlur(frame, frame, cv::Size(5, 5), 1.5);
        inputs.push_back(frame);
    }
    cv::dnn_superres::DnnSuperResImpl reference;
    reference.readModel(model(models, 4));
    reference.setModel("espcn", 4);
    std::printf("x4 on 480x270 frames, network on every frame, best of %d rounds of %d frames; time is wall time, "
                "CPU the process's, faults the pages faulted in; allocator as the application sets it: %s\n",
                kRounds, kFrames, buffersKept ? "large buffers kept" : "SETTING REFUSED");
    std::printf("%-8s %10s %10s %10s %14s %14s %14s %11s %10s\n", "threads", "engine ms", "CPU ms", "faults",
                "DnnSuperRes ms", "CPU ms", "faults", "time ratio", "CPU ratio");
    for (const int threads : {1, 8}) {
        cv::setNumThreads(threads);
        cv::Mat warm;
        reference.upsample(inputs[0], warm);
        Cost referenceCost;
        Cost engineCost;
        const int runsBefore = engine.networkRuns();
        for (int round = 0; round < kRounds; ++round) {
            referenceCost.keepBest(measure(kFrames, [&] {
                for (const cv::Mat& frame : inputs) {
                    cv::Mat out;
                    reference.upsample(frame, out);
                }
            }));
            engineCost.keepBest(measure(kFrames, [&] {
                const std::size_t before = resultCount();
                for (const cv::Mat& frame : inputs)
                    engine.submit(frame.data, frame.rows, frame.cols, 4);
                waitForResults(before + std::size_t(kFrames));
            }));
        }
        std::printf("%-8d %10.1f %10.1f %10.0f %14.1f %14.1f %14.0f %11.3f %10.3f\n", threads, engineCost.wallMs,
                    engineCost.cpuMs, engineCost.faults, referenceCost.wallMs, referenceCost.cpuMs, referenceCost.faults,
                    engineCost.wallMs / referenceCost.wallMs, engineCost.cpuMs / referenceCost.cpuMs);
        if (engine.networkRuns() - runsBefore != kRounds * kFrames)
            std::printf("  the engine's network ran on %d of %d frames\n", engine.networkRuns() - runsBefore,
                        kRounds * kFrames);
    }
    std::printf("goal: time ratio <= 1.0 at 1 and at 8 threads\n");
    std::printf("\n");

    // The correction engine's geometry stage: crop, keystone and curve steps on a 1080p frame.
    cv::Mat frame(1080, 1920, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(255));
    DocumentGeometry geometry;
    geometry.rect = cv::RotatedRect(cv::Point2f(960, 540), cv::Size2f(1200, 860), 6);
    geometry.keystoneCorners = {cv::Point2f(14, 0), cv::Point2f(1199, 0), cv::Point2f(1199, 859), cv::Point2f(0, 859)};
    geometry.topEdgePoints = {cv::Point2f(31, 30), cv::Point2f(1180, 28)};
    geometry.bottomEdgePoints = {cv::Point2f(31, 832), cv::Point2f(1180, 835)};
    cv::Mat corrected = PageCorrection::correctFrame(geometry, frame);
    const int rounds = 100;
    const auto geometryStart = Clock::now();
    for (int i = 0; i < rounds; ++i)
        corrected = PageCorrection::correctFrame(geometry, frame);
    const double msPerFrame =
        std::chrono::duration<double, std::milli>(Clock::now() - geometryStart).count() / rounds;
    std::printf("geometry stage on 1920x1080 -> %dx%d: %.2f ms per frame (target <= 12 ms)\n", corrected.cols,
                corrected.rows, msPerFrame);
    return 0;
}
