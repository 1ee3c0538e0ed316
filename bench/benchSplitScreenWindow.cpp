// The four-tile case of the display tiles, inside the live window: four tiles laid out by the split screen's Done
// step in the window's video view, each fed 1080p frames at 30 per second from a thread of its own (as a capture or
// decode thread feeds it), with the window's toolbar, panels and pick lists around them. Reports frames fed, drawn
// and dropped and the CPU per drawn frame for the raster painter, and for OpenGL where a context can be made (run
// under xvfb-run for a display).
// Target: every frame drawn for four 1080p30 tiles in the live window, with the renderer the window chooses by itself
// (OpenGL on a graphics processor, the raster painter otherwise).
//
// Then the live case: four stream players on the same moving, detailed 1080p30 loopback stream feed the four tiles
// (raster painter). Its whole CPU (reading, decoding, converting, drawing) is set against four times the decode-only
// floor, `ffmpeg -threads 1 -f null` on the same stream measured in the same run; pictures lost after the first
// second are counted from the stamped picture numbers (a gap before the tile) and the tiles' own drop counts.
// Target: <= 1.5 x four times the floor, 0 pictures dropped after the first second.
//
// Every wait sleeps (the event loop, the feeders), so the CPU figures are the work alone.
#include "BenchSupport.h"
#include "core/GlobalVariables.h"
#include "store/GlobalObjects.h"
#include "fakes/FakeCaptureUploader.h"
#include "fakes/LiveWindowViews.h"

#include "camera/wifi/RTSPPlayer.h"
#include "core/Paths.h"
#include "core/PictureFormat.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"
#include "display/TileCanvas.h"
#include "liveview/CameraFullScreenSplitScreen.h"
#include "liveview/CameraFullScreenVC.h"
#include "peers/FrameStamp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QPainter>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int kTiles = 4;
constexpr int kFps = 30;
constexpr double kWarmUpSeconds = 1.0;
constexpr double kMeasureSeconds = 6.0;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void spin(double seconds)
{
    bench::waitEvents(int(seconds * 1000));
}

// One camera: a fresh 1080p frame every 1/30 s into its tile until stopped.
class Camera {
public:
    Camera(SplitView* tile, int hue) : m_tile(tile)
    {
        m_frame = QImage(1920, 1080, kTilePictureFormat);
        m_frame.fill(QColor::fromHsv(hue, 160, 200));
        QPainter painter(&m_frame);
        painter.fillRect(600, 300, 700, 480, Qt::white);
    }
    void start()
    {
        m_thread = std::thread([this] {
            const auto start = std::chrono::steady_clock::now();
            for (quint64 n = 0; !m_stop; ++n) {
                std::this_thread::sleep_until(start + std::chrono::nanoseconds(qint64(n) * 1000000000LL / kFps));
                QImage frame = m_frame.copy();
                frame.bits()[0] = uchar(n);
                m_tile->didReceiveUSBBuffer(frame);
                ++m_fed;
            }
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            m_cpu = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
        });
    }
    void stop()
    {
        m_stop = true;
        m_thread.join();
    }
    quint64 fed() const { return m_fed; }
    double cpu() const { return m_cpu; }

private:
    SplitView* m_tile;
    QImage m_frame;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<quint64> m_fed{0};
    double m_cpu = 0;
};

struct Result {
    quint64 fed = 0;
    quint64 drawn = 0;
    quint64 dropped = 0;
    double cpuMsPerFrame = 0;
    bool laidOut = false;
    TileCanvas::Backend used = TileCanvas::Backend::raster;
};

// Shows the window and lays out kTiles new tiles through the split screen's Done step; true when all four are laid out.
bool layOutTiles(CameraFullScreenVC& window)
{
    window.setGeometry(0, 0, 1600, 900);
    window.show();
    spin(0.3);
    for (int i = 0; i < kTiles; ++i)
        window.splitTiles().selectedFilesFromVideoSplitViewList().append(new SplitView);
    if (auto* split = dynamic_cast<CameraFullScreenSplitScreen*>(window.splitScreen()))
        split->doneBtnAction();
    else
        window.doneBtnAction();
    spin(0.3);
    return SplitScreenState::countOfSelectedFiles() == kTiles;
}

Result measure(TileCanvas::Backend backend)
{
    TileCanvas::setDefaultBackend(backend);
    FakeCaptureUploader uploader;
    CameraFullScreenVC window(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                              GlobalVariables::interfaceFlags(), GlobalObjects::shared(), uploader);
    Result result;
    result.laidOut = layOutTiles(window);
    std::vector<std::unique_ptr<Camera>> cameras;
    for (int i = 0; i < kTiles; ++i)
        cameras.push_back(std::make_unique<Camera>(window.splitTiles().selectedFilesFromVideoSplitViewList()[i], i * 80));
    result.used = window.splitTiles().selectedFilesFromVideoSplitViewList().first()->videoImageView->backend();

    for (auto& camera : cameras)
        camera->start();
    spin(kWarmUpSeconds);
    std::vector<SplitView::Statistics> before;
    quint64 fedBefore = 0;
    for (int i = 0; i < kTiles; ++i) {
        before.push_back(window.splitTiles().selectedFilesFromVideoSplitViewList()[i]->statistics());
        fedBefore += cameras[i]->fed();
    }
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    spin(kMeasureSeconds);
    const double cpuAfter = processCpuSeconds();
    const double seconds = wall.nsecsElapsed() / 1e9;
    for (int i = 0; i < kTiles; ++i) {
        const SplitView::Statistics now = window.splitTiles().selectedFilesFromVideoSplitViewList()[i]->statistics();
        result.fed += cameras[i]->fed();
        result.drawn += now.canvas.drawn - before[i].canvas.drawn;
        result.dropped += (now.superseded - before[i].superseded) + (now.canvas.dropped - before[i].canvas.dropped);
    }
    result.fed -= fedBefore;
    double feederCpu = 0;
    for (auto& camera : cameras) {
        camera->stop();
        feederCpu += camera->cpu();
    }
    // The cameras' own work (making frames) is left out: their share of the measured window.
    const double feederShare = feederCpu * seconds / (seconds + kWarmUpSeconds);
    result.cpuMsPerFrame = result.drawn ? (cpuAfter - cpuBefore - feederShare) * 1000.0 / double(result.drawn) : 0;
    window.closeVideo();
    return result;
}

// Reads each picture's stamp on its way from a player to its tile: a gap in the numbers is a picture lost before
// the tile. Passes on the size the tile draws at, as the tile's own player hears it.
struct StampedHandOn : RTSPPlayDelegate {
    explicit StampedHandOn(SplitView* tile) : tile(tile) {}
    void didReceiveRTSPBuffer(const QImage& image) override
    {
        if (const std::optional<FrameStamp> stamp = FrameStamp::read(image)) {
            if (counting && last && stamp->counter > *last + 1)
                lost += stamp->counter - *last - 1;
            last = stamp->counter;
        }
        ++received;
        tile->didReceiveRTSPBuffer(image);
    }
    QSize pictureSizeWanted() const override { return tile->pictureSizeWanted(); }
    SplitView* tile;
    std::optional<quint32> last;
    bool counting = false;
    quint64 lost = 0;
    quint64 received = 0;
};

struct LiveResult {
    bool ok = false;
    bool laidOut = false;
    double cores = 0;
    double floorCores = 0;
    double msPerPicture = 0;
    double floorMsPerPicture = 0;
    quint64 received = 0;
    quint64 drawn = 0;
    quint64 lostBeforeTiles = 0;
    quint64 droppedInTiles = 0;
};

LiveResult measureLive(const QString& url)
{
    LiveResult result;
    const bench::AnchorRun floor = bench::runFfmpeg(url, int(kMeasureSeconds), {});
    if (!floor.ok)
        return result;
    result.floorCores = floor.cpuSeconds / floor.wallSeconds;
    result.floorMsPerPicture = floor.cpuMsPerFrame();

    TileCanvas::setDefaultBackend(TileCanvas::Backend::raster);
    FakeCaptureUploader uploader;
    CameraFullScreenVC window(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                              GlobalVariables::interfaceFlags(), GlobalObjects::shared(), uploader);
    result.laidOut = layOutTiles(window);
    std::vector<std::unique_ptr<StampedHandOn>> handOns;
    std::vector<std::unique_ptr<RTSPPlayer>> players;
    for (int i = 0; i < kTiles; ++i) {
        handOns.push_back(std::make_unique<StampedHandOn>(window.splitTiles().selectedFilesFromVideoSplitViewList()[i]));
        players.push_back(std::make_unique<RTSPPlayer>());
        if (!players.back()->initialCodec(url, true))
            return result;
        players.back()->setBufferDelegate(handOns[i].get());
        players.back()->playVideo();
    }
    spin(kWarmUpSeconds);
    std::vector<SplitView::Statistics> before;
    std::vector<quint64> receivedBefore;
    for (int i = 0; i < kTiles; ++i) {
        before.push_back(window.splitTiles().selectedFilesFromVideoSplitViewList()[i]->statistics());
        receivedBefore.push_back(handOns[i]->received);
        handOns[i]->counting = true;
    }
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    spin(kMeasureSeconds);
    const double cpuAfter = processCpuSeconds();
    result.cores = (cpuAfter - cpuBefore) / (wall.nsecsElapsed() / 1e9);
    for (int i = 0; i < kTiles; ++i) {
        handOns[i]->counting = false;
        const SplitView::Statistics now = window.splitTiles().selectedFilesFromVideoSplitViewList()[i]->statistics();
        result.received += handOns[i]->received - receivedBefore[i];
        result.drawn += now.canvas.drawn - before[i].canvas.drawn;
        result.droppedInTiles += (now.superseded - before[i].superseded) + (now.canvas.dropped - before[i].canvas.dropped);
        result.lostBeforeTiles += handOns[i]->lost;
    }
    if (result.received > 0)
        result.msPerPicture = (cpuAfter - cpuBefore) * 1000.0 / double(result.received);
    for (auto& player : players)
        player->stopVideo();
    spin(0.2);
    for (auto& player : players)
        player->uninitialWithVideo();
    spin(0.3);
    window.closeVideo();
    result.ok = true;
    return result;
}

bool openGLUsable()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    QOpenGLContext context;
    return context.create();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CameraFullScreenSplitScreen::install(nullptr);

    std::printf("benchSplitScreenWindow: %d tiles of 1080p%d in the live window (platform %s), %.0f s per row\n",
                kTiles, kFps, qPrintable(QGuiApplication::platformName()), kMeasureSeconds);
    std::printf("%-13s %9s %10s %10s %9s %12s\n", "renderer", "laid out", "fed", "drawn", "dropped", "CPU ms/frame");
    std::optional<bool> chosenMet;
    for (const auto backend : {TileCanvas::Backend::automatic, TileCanvas::Backend::raster, TileCanvas::Backend::openGL}) {
        if (backend == TileCanvas::Backend::openGL && !openGLUsable()) {
            std::printf("%-13s skipped: no OpenGL context on this platform (run under xvfb-run for one)\n", "opengl");
            continue;
        }
        const Result r = measure(backend);
        const QString name = (backend == TileCanvas::Backend::automatic ? QStringLiteral("chosen:") : QString())
            + (r.used == TileCanvas::Backend::openGL ? QStringLiteral("opengl") : QStringLiteral("raster"));
        std::printf("%-13s %9s %10llu %10llu %9llu %12.2f\n", qPrintable(name), r.laidOut ? "yes" : "NO",
                    (unsigned long long)r.fed, (unsigned long long)r.drawn, (unsigned long long)r.dropped,
                    r.cpuMsPerFrame);
        // A frame still waiting for its draw when the measurement ends is not a lost one.
        if (backend == TileCanvas::Backend::automatic)
            chosenMet = r.laidOut && r.dropped == 0 && r.drawn + kTiles >= r.fed;
    }
    std::printf("target: every frame drawn for four 1080p30 tiles in the live window: %s\n",
                !chosenMet ? "not measured" : *chosenMet ? "met" : "NOT met");

    QTemporaryDir home;
    Paths::setHomeOverride(home.path());
    RtspTestServer server(bench::movingDetailedStream());
    if (!server.start()) {
        std::fprintf(stderr, "the loopback RTSP server did not start\n");
        return 1;
    }
    const LiveResult live = measureLive(server.url());
    if (!live.ok) {
        std::fprintf(stderr, "the live case could not run\n");
        return 1;
    }
    std::printf("\nlive: four stream players into four tiles (raster), moving detailed 1080p30, %.0f s\n",
                kMeasureSeconds);
    std::printf("laid out %s; pictures handed to tiles %llu, drawn %llu; lost before the tiles %llu, dropped in the "
                "tiles %llu\n",
                live.laidOut ? "yes" : "NO", (unsigned long long)live.received, (unsigned long long)live.drawn,
                (unsigned long long)live.lostBeforeTiles, (unsigned long long)live.droppedInTiles);
    std::printf("CPU %.2f cores; decode-only floor (ffmpeg -threads 1 -f null) %.3f cores x 4 = %.2f\n", live.cores,
                live.floorCores, 4 * live.floorCores);
    std::printf("ratio to four times the floor: %.2f (target <= 1.50, 0 dropped after the first second)\n",
                live.cores / (4 * live.floorCores));
    // A loaded machine makes the loopback source send fewer pictures to four players than to one ffmpeg; per
    // picture the two stay comparable.
    std::printf("per picture: %.2f pictures/s per tile, %.2f CPU ms each; floor %.2f ms each; ratio %.2f\n",
                double(live.received) / kTiles / kMeasureSeconds, live.msPerPicture, live.floorMsPerPicture,
                live.msPerPicture / live.floorMsPerPicture);
    return 0;
}
