// Super-resolution quality and speed of the vision engine against OpenCV's own DnnSuperResImpl, and the
// correction engine's geometry stage on 1080p frames.
//   benchVision [Set5 folder] [models folder]
// The quality comparison needs the Set5 benchmark images, which carry no licence and are not part of the
// repository: without their folder it is left out and the bench says so. The models default to the ones the
// application ships.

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
#include <filesystem>
#include <iostream>
#include <mutex>
#include <vector>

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

// Y as super-resolution papers measure it: ITU-R BT.601 studio range (16-235), in floating point.
cv::Mat studioY(const cv::Mat& bgr)
{
    cv::Mat y;
    cv::transform(bgr, y, cv::Matx13f(24.966f / 255.0f, 128.553f / 255.0f, 65.481f / 255.0f));
    y.convertTo(y, CV_64F);
    return y + 16.0;
}

double yPsnr(const cv::Mat& a, const cv::Mat& b, int shave)
{
    const cv::Rect inner(shave, shave, a.cols - 2 * shave, a.rows - 2 * shave);
    return cv::PSNR(studioY(a(inner)), studioY(b(inner)), 255);
}

std::string model(const std::string& folder, int scale)
{
    return folder + "/ESPCN_x" + std::to_string(scale) + ".pb";
}

// A frame with edges and gradients for the throughput runs; the network's cost does not depend on the content.
cv::Mat syntheticFrame(int width, int height, int seed)
{
    cv::Mat frame(height, width, CV_8UC3);
    cv::RNG random(std::uint64_t(seed) + 1);
    for (int y = 0; y < height; ++y)
        frame.row(y).setTo(cv::Scalar(255.0 * y / height, 128, 255 - 255.0 * y / height));
    for (int i = 0; i < 12; ++i)
        cv::circle(frame, cv::Point(random.uniform(0, width), random.uniform(0, height)), random.uniform(8, height / 3),
                   cv::Scalar(random.uniform(0, 255), random.uniform(0, 255), random.uniform(0, 255)), cv::FILLED);
    return frame;
}

// Quality against the reference implementation on the Set5 images, bicubic-downscaled.
void compareQuality(SuperResolution& engine, const std::string& models, const std::string& set5Folder)
{
    std::vector<cv::Mat> set5;
    for (const auto& entry : std::filesystem::directory_iterator(set5Folder))
        if (entry.path().extension() == ".png")
            set5.push_back(cv::imread(entry.path().string(), cv::IMREAD_COLOR));
    if (set5.empty()) {
        std::printf("No PNG images in %s: the quality comparison is left out.\n\n", set5Folder.c_str());
        return;
    }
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

}

int main(int argc, char** argv)
{
    const std::string models = argc > 2 ? argv[2] : VELMO_MODEL_DIR;
    if (!std::filesystem::exists(model(models, 4))) {
        std::cerr << "No ESPCN models in " << models << "\nusage: benchVision [Set5 folder] [models folder]\n";
        return 2;
    }
    std::cout.setstate(std::ios::failbit); // the engine's diagnostics
    SuperResolution engine(1, &collect, model(models, 2), model(models, 3), model(models, 4));

    if (argc > 1)
        compareQuality(engine, models, argv[1]);
    else
        std::printf("No Set5 folder given: the quality comparison is left out. Set5 is not part of the repository "
                    "(its images carry no licence); pass its folder as the first argument.\n\n");

    // Throughput with the network on every frame: alternate two sizes so each frame settles anew.
    const int frames = 24;
    std::vector<cv::Mat> inputs;
    for (int i = 0; i < frames; ++i)
        inputs.push_back(syntheticFrame(480, 270 + (i % 2), i));
    cv::dnn_superres::DnnSuperResImpl reference;
    reference.readModel(model(models, 4));
    reference.setModel("espcn", 4);
    cv::Mat warm;
    reference.upsample(inputs[0], warm);
    // The machine may be shared: alternate the two, five rounds each, and keep each one's best.
    double referenceFps = 0;
    double engineFps = 0;
    const int runsBefore = engine.networkRuns();
    for (int round = 0; round < 5; ++round) {
        const auto referenceStart = Clock::now();
        for (const cv::Mat& frame : inputs) {
            cv::Mat out;
            reference.upsample(frame, out);
        }
        referenceFps = std::max(referenceFps,
                                frames / std::chrono::duration<double>(Clock::now() - referenceStart).count());
        const std::size_t before = resultCount();
        const auto engineStart = Clock::now();
        for (const cv::Mat& frame : inputs)
            engine.submit(frame.data, frame.rows, frame.cols, 4);
        waitForResults(before + std::size_t(frames));
        engineFps = std::max(engineFps, frames / std::chrono::duration<double>(Clock::now() - engineStart).count());
    }
    std::printf("x4 on 480x270 frames, network on every frame (%d runs of %d frames)\n",
                engine.networkRuns() - runsBefore, 5 * frames);
    std::printf("engine %.2f fps, DnnSuperResImpl %.2f fps, ratio %.3f (target >= 0.95)\n\n", engineFps,
                referenceFps, engineFps / referenceFps);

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
