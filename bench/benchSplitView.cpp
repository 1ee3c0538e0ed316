// Frames drawn per second, frames dropped and CPU time per frame of the display tiles, fed 1080p frames at 30 per
// second: one tile, then four tiles at once in a 2 x 2 split screen. Each feeder thread stands for a camera: it makes
// a fresh frame every 1/30 s (as a capture or decode thread does) and hands it to its tile; the CPU of the feeders
// is left out. Each renderer is measured: the raster painter, and OpenGL where a context can be made (run under
// xvfb-run for a display; without one the OpenGL rows are skipped).
// Before that, the cost of one paint of a 1080p picture scaled into a tile for each candidate pixel format, which is
// how the format the players deliver was chosen. All waits sleep (the event loop, the feeders): the CPU figures are
// the work alone.
// Target: every frame drawn for four 1080p30 tiles.
#include "core/PictureFormat.h"
#include "display/SplitView.h"
#include "display/TileCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QOpenGLContext>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int kFps = 30;
constexpr double kWarmUpSeconds = 1.0;
constexpr double kMeasureSeconds = 6.0;

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::vector<QImage> makeFrames()
{
    std::vector<QImage> frames;
    for (int i = 0; i < 8; ++i) {
        QImage frame(1920, 1080, kTilePictureFormat);  // as the players deliver
        frame.fill(QColor::fromHsv(i * 40, 160, 200));
        QPainter painter(&frame);
        painter.fillRect(100 + i * 150, 300, 300, 300, Qt::white);
        painter.end();
        frames.push_back(frame);
    }
    return frames;
}

// Feeds one tile at kFps from a thread of its own until stopped; fresh pixels every frame, like a camera's.
class Feeder {
public:
    Feeder(SplitView* tile, const std::vector<QImage>& frames) : m_tile(tile), m_frames(frames) {}
    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    void stop()
    {
        m_stop = true;
        m_thread.join();
    }
    double cpu() const { return m_cpu; }
    quint64 fed() const { return m_fed.load(); }
    void resetCount() { m_fed = 0; }

private:
    void run()
    {
        const auto start = std::chrono::steady_clock::now();
        for (quint64 n = 0; !m_stop; ++n) {
            std::this_thread::sleep_until(start + std::chrono::nanoseconds(qint64(n) * 1000000000LL / kFps));
            QImage frame = m_frames[n % m_frames.size()].copy();
            frame.bits()[0] = uchar(n);  // a frame of its own, never one already uploaded
            m_tile->didReceiveUSBBuffer(frame);
            ++m_fed;
        }
        m_cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    }

    SplitView* m_tile;
    const std::vector<QImage>& m_frames;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<quint64> m_fed{0};
    double m_cpu = 0;
};

void waitEvents(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU ms of one paint of a detailed 1080p picture through the tile's own drawing rule, per source format, into an
// 800 x 450 tile and into a full-screen 1920 x 1080 one, on an opaque surface as a 24-bit window's backing store is.
// Process CPU: the raster painter may share a large paint with Qt's worker threads.
void printPaintCostPerFormat()
{
    QImage detailed(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < detailed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(detailed.scanLine(y));
        for (int x = 0; x < detailed.width(); ++x)
            line[x] = qRgb((x * 7 + y * 3) & 0xff, (x ^ y) & 0xff, (x * y) & 0xff);
    }
    const std::pair<QImage::Format, const char*> formats[] = {{QImage::Format_RGB888, "RGB888"},
                                                              {QImage::Format_RGB32, "RGB32"},
                                                              {QImage::Format_ARGB32_Premultiplied, "ARGB32 premultiplied"},
                                                              {QImage::Format_RGBX8888, "RGBX8888"}};
    const QSize surfaces[] = {{800, 450}, {1920, 1080}};
    std::printf("one tile paint of a detailed 1080p picture (raster, smooth), process CPU ms:\n");
    std::printf("  %-22s %10s %10s\n", "source format", "800x450", "1920x1080");
    for (const auto& [format, name] : formats) {
        const TilePicture picture = TilePicture::fromSource(detailed.convertToFormat(format));
        double ms[2] = {};
        for (int s = 0; s < 2; ++s) {
            QImage surface(surfaces[s], QImage::Format_RGB32);
            constexpr int kPaints = 40;
            const double before = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            for (int i = 0; i < kPaints; ++i) {
                QPainter painter(&surface);
                TileCanvas::paintPicture(painter, picture, QSizeF(surfaces[s]));
            }
            ms[s] = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - before) * 1000.0 / kPaints;
        }
        std::printf("  %-22s %10.2f %10.2f\n", name, ms[0], ms[1]);
    }
}

struct Result {
    double drawnPerSecond = 0;
    quint64 fed = 0;
    quint64 drawn = 0;
    quint64 dropped = 0;
    double cpuMsPerFrame = 0;
};

Result measure(TileCanvas::Backend backend, int tiles, const std::vector<QImage>& frames)
{
    TileCanvas::setDefaultBackend(backend);
    QWidget window;
    window.setWindowTitle(QStringLiteral("benchSplitView"));
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    std::vector<SplitView*> views;
    for (int i = 0; i < tiles; ++i) {
        auto* tile = new SplitView(&window);
        grid->addWidget(tile, i / 2, i % 2);
        views.push_back(tile);
    }
    window.setGeometry(0, 0, 1600, 900);
    window.show();
    waitEvents(0.3);

    std::vector<std::unique_ptr<Feeder>> feeders;
    for (SplitView* tile : views)
        feeders.push_back(std::make_unique<Feeder>(tile, frames));
    for (auto& f : feeders)
        f->start();
    waitEvents(kWarmUpSeconds);

    std::vector<SplitView::Statistics> before;
    for (SplitView* tile : views)
        before.push_back(tile->statistics());
    quint64 fedBefore = 0;
    for (auto& f : feeders)
        fedBefore += f->fed();
    const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    waitEvents(kMeasureSeconds);
    const double cpuAfter = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double seconds = wall.nsecsElapsed() / 1e9;

    Result result;
    for (auto& f : feeders)
        result.fed += f->fed();
    result.fed -= fedBefore;
    for (size_t i = 0; i < views.size(); ++i) {
        const SplitView::Statistics now = views[i]->statistics();
        result.drawn += now.canvas.drawn - before[i].canvas.drawn;
        result.dropped += (now.superseded - before[i].superseded) + (now.canvas.dropped - before[i].canvas.dropped);
    }
    // The feeders' own CPU (making frames) is measured over their whole run; take the share of this window out.
    for (auto& f : feeders)
        f->stop();
    double feederCpu = 0;
    for (auto& f : feeders)
        feederCpu += f->cpu();
    const double feederShare = feederCpu * seconds / (seconds + kWarmUpSeconds);
    result.drawnPerSecond = result.drawn / seconds;
    result.cpuMsPerFrame = result.drawn ? (cpuAfter - cpuBefore - feederShare) * 1000.0 / double(result.drawn) : 0;
    return result;
}

bool openGLUsable()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    QOpenGLContext context;
    return context.create();
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<QImage> frames = makeFrames();
    printPaintCostPerFormat();

    std::printf("benchSplitView: 1080p%d frames into display tiles (platform %s), %.0f s per row\n", kFps,
                qPrintable(QGuiApplication::platformName()), kMeasureSeconds);
    std::printf("%-8s %5s %10s %12s %10s %9s %12s\n", "renderer", "tiles", "fed", "drawn/s", "drawn", "dropped",
                "CPU ms/frame");
    bool fourTilesAllDrawn = false;
    bool anyFourTiles = false;
    for (const auto backend : {TileCanvas::Backend::raster, TileCanvas::Backend::openGL}) {
        const char* name = backend == TileCanvas::Backend::raster ? "raster" : "opengl";
        if (backend == TileCanvas::Backend::openGL && !openGLUsable()) {
            std::printf("%-8s skipped: no OpenGL context on this platform (run under xvfb-run for one)\n", name);
            continue;
        }
        for (int tiles : {1, 4}) {
            const Result r = measure(backend, tiles, frames);
            std::printf("%-8s %5d %10llu %12.1f %10llu %9llu %12.2f\n", name, tiles, (unsigned long long)r.fed,
                        r.drawnPerSecond, (unsigned long long)r.drawn, (unsigned long long)r.dropped,
                        r.cpuMsPerFrame);
            if (tiles == 4) {
                anyFourTiles = true;
                // A frame still waiting for its draw when the window closes is not a lost one.
                if (r.dropped == 0 && r.drawn + 4 >= r.fed)
                    fourTilesAllDrawn = true;
            }
        }
    }
    std::printf("target: every frame drawn for four 1080p30 tiles: %s\n",
                !anyFourTiles ? "not measured" : fourTilesAllDrawn ? "met" : "NOT met");
    return 0;
}
