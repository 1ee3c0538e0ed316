#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include "camera/live/PictureSizeWish.h"
#include "camera/wifi/RTSPFpsMonitor.h"
#include "camera/wifi/RTSPPlayer.h"
#include "core/PictureFormat.h"
#include "core/Timing.h"
#include "peers/FrameStamp.h"
#include "peers/RtspTestServer.h"
#include "support/TestEnvironment.h"
#include "support/CaseName.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

// How long a test waits for pictures or a state before it fails: it bounds only a failing test's wait, and the
// sanitizer's slowdown on a busy machine makes a stream start in tens of seconds.
constexpr int kWaitMs = 60000;

struct FrameCollector : RTSPPlayDelegate {
    void didReceiveRTSPBuffer(const QImage& image) override
    {
        images.push_back(image);
        if (images.size() > 64)
            images.erase(images.begin());
        ++count;
    }
    std::vector<QImage> images;
    int count = 0;
};

// Forwards RTSP clients to the test server on a thread of its own (a blocking opening waits on the main thread)
// and can stop forwarding, so the client's read blocks on a socket that stays open. The thread makes its server as
// it starts and deletes it as it ends; the two promises hand the port over and say the thread is done, in ways the
// thread sanitizer sees (Qt's blocking calls and QThread::wait wait inside a library built without it).
class FreezableProxy {
public:
    explicit FreezableProxy(int upstreamPort)
    {
        QObject::connect(&m_thread, &QThread::started, [this, upstreamPort] {
            m_server = new QTcpServer;
            m_server->listen(QHostAddress::LocalHost);
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, upstreamPort] {
                while (QTcpSocket* client = m_server->nextPendingConnection()) {
                    ++m_openClients;
                    QObject::connect(client, &QTcpSocket::disconnected, client, [this, client] {
                        --m_openClients;
                        client->deleteLater();
                    });
                    auto* upstream = new QTcpSocket(client);
                    upstream->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(upstreamPort));
                    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, upstream] { pump(client, upstream); });
                    QObject::connect(upstream, &QTcpSocket::readyRead, client, [this, client, upstream] { pump(upstream, client); });
                    QObject::connect(upstream, &QTcpSocket::connected, client, [this, client, upstream] { pump(client, upstream); });
                }
            });
            m_listening.set_value(m_server->serverPort());
        });
        QObject::connect(&m_thread, &QThread::finished, [this] {
            delete m_server;
            m_ended.set_value();
        });
        m_thread.start();
        m_port = m_listening.get_future().get();
    }
    ~FreezableProxy()
    {
        m_thread.quit();
        m_ended.get_future().wait();
        m_thread.wait();
    }
    int port() const { return m_port; }
    void setFrozen(bool frozen) { m_frozen.store(frozen); }
    // Clients whose connection is still open.
    int openClients() const { return m_openClients.load(); }

private:
    void pump(QTcpSocket* from, QTcpSocket* to)
    {
        if (m_frozen.load() || to->state() != QAbstractSocket::ConnectedState)
            return;
        to->write(from->readAll());
    }
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    std::promise<int> m_listening;
    std::promise<void> m_ended;
    int m_port = 0;
    std::atomic<bool> m_frozen{false};
    std::atomic<int> m_openClients{0};
};

RtspTestServer::Options serverOptions(int width, int height, const char* pattern)
{
    RtspTestServer::Options options;
    options.width = width;
    options.height = height;
    options.pattern = QString::fromLatin1(pattern);
    return options;
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class RTSPPlayerTest : public ::testing::Test {
protected:
    void TearDown() override { Timing::setScale(1.0); }

    // Plays until count frames arrived.
    void startPlaying(RTSPPlayer& player, FrameCollector& collector, const QString& url, int count = 5)
    {
        ASSERT_TRUE(player.initialCodec(url, true));
        player.setBufferDelegate(&collector);
        player.playVideo();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return collector.count >= count; }, kWaitMs));
    }
};

TEST_F(RTSPPlayerTest, DeliversTheSourcePictureAtItsSizeAndRate)
{
    RtspTestServer::Options options = serverOptions(640, 360, "smpte");
    options.stamp = true; // a row of blocks across the top, above the bars
    RtspTestServer server(options);
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    FrameCollector collector;
    startPlaying(player, collector, server.url());
    EXPECT_EQ(player.outputWidth(), 640);
    EXPECT_EQ(player.outputHeight(), 360);

    const QImage image = collector.images.back();
    ASSERT_EQ(image.size(), QSize(640, 360));
    // Handed over in the format tiles draw without converting.
    EXPECT_EQ(image.format(), kTilePictureFormat);
    // The seven full colour bars of the top two thirds, left to right.
    const QRgb bars[] = {qRgb(255, 255, 255), qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(0, 255, 0),
                         qRgb(255, 0, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    for (int i = 0; i < 7; ++i) {
        const QRgb seen = image.pixel((2 * i + 1) * 640 / 14, 120);
        EXPECT_LE(channelDistance(seen, bars[i]), 40) << "bar " << i << " is " << std::hex << seen;
    }

    // The source sends 30 pictures a second (fewer when the machine is busy: its stamps tell); the player keeps up
    // with all of them. A picture the main thread was too late for is replaced by the next one (counted as
    // dropped), never queued behind it.
    TestEnvironment::waitFor([] { return false; }, 1000);
    const quint64 before = collector.count + player.droppedPictures();
    const std::optional<FrameStamp> first = FrameStamp::read(collector.images.back());
    TestEnvironment::waitFor([] { return false; }, 3000);
    const std::optional<FrameStamp> last = FrameStamp::read(collector.images.back());
    ASSERT_TRUE(first && last);
    const double sent = last->counter - first->counter;
    const double sourceRate = sent * 1000.0 / static_cast<double>(last->clockMs - first->clockMs);
    EXPECT_GT(sourceRate, 5.0);
    EXPECT_LT(sourceRate, 36.0);
    const double handled = static_cast<double>(collector.count + player.droppedPictures() - before);
    EXPECT_GE(handled, 0.8 * sent) << "of " << sent << " pictures sent";

    player.stopVideo();
    // The owner tears down once the threads have left their loops.
    TestEnvironment::waitFor([] { return false; }, 300);
    player.uninitialWithVideo();
    EXPECT_FALSE(player.isOpened());
    EXPECT_TRUE(player.getUninitialStatusIsNormal());
}

TEST_F(RTSPPlayerTest, ImagesKeptByTheReceiverNeverChange)
{
    RtspTestServer server(serverOptions(320, 240, "ball"));
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    FrameCollector collector;
    startPlaying(player, collector, server.url());
    const QImage kept = collector.images.back();
    const QImage snapshot = kept.copy();
    // Far more pictures than the pool holds pass through it meanwhile.
    const int target = collector.count + 20;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return collector.count >= target; }, kWaitMs));
    EXPECT_EQ(kept, snapshot);
    EXPECT_NE(collector.images.back(), snapshot) << "the ball pattern moves, so later pictures differ";
}

// Reads the picture numbers the test peer stamps; a receiver can stall for a while on each picture.
struct StampCollector : RTSPPlayDelegate {
    void didReceiveRTSPBuffer(const QImage& image) override
    {
        if (const std::optional<FrameStamp> stamp = FrameStamp::read(image))
            counters.push_back(stamp->counter);
        if (stallMs > 0)
            QThread::msleep(static_cast<unsigned long>(stallMs));
    }
    std::vector<quint32> counters;
    int stallMs = 0;
};

// Plays the stamped moving stream of server into collector until count pictures arrived.
void playStamped(RTSPPlayer& player, StampCollector& collector, const RtspTestServer& server, size_t count)
{
    ASSERT_TRUE(player.initialCodec(server.url(), true));
    player.setBufferDelegate(&collector);
    player.playVideo();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return collector.counters.size() >= count; }, kWaitMs));
}

RtspTestServer::Options stampedOptions()
{
    RtspTestServer::Options options = serverOptions(640, 360, "moving-zone-plate");
    options.stamp = true;
    return options;
}

TEST_F(RTSPPlayerTest, HandsOnEveryPictureInOrderWhenTheReceiverKeepsUp)
{
    RtspTestServer server(stampedOptions());
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    StampCollector collector;
    playStamped(player, collector, server, 40);
    // Past the start, pictures come in order and none twice, and (a busy machine may make the main thread late
    // now and then) nearly every picture of the source arrives.
    const std::vector<quint32> steady(collector.counters.begin() + 10, collector.counters.end());
    for (size_t i = 1; i < steady.size(); ++i)
        EXPECT_GT(steady[i], steady[i - 1]);
    const double span = steady.back() - steady.front() + 1.0;
    EXPECT_GE(steady.size() / span, 0.75) << "pictures were dropped although the receiver kept up";
}

TEST_F(RTSPPlayerTest, AReceiverThatFallsBehindGetsTheNewestPictureNotABacklog)
{
    RtspTestServer server(stampedOptions());
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    StampCollector collector;
    playStamped(player, collector, server, 5);
    // Each stall spans about fifteen pictures of the 30 per second source.
    collector.stallMs = 500;
    const size_t from = collector.counters.size();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return collector.counters.size() >= from + 5; }, kWaitMs));
    for (size_t i = from + 1; i < collector.counters.size(); ++i)
        EXPECT_GE(collector.counters[i], collector.counters[i - 1] + 3)
            << "picture " << i << " came from a queue of stale ones";
    EXPECT_GT(player.droppedPictures(), 0u);
}

// A receiver that draws pictures smaller than the stream asks for them at that size.
struct SizedReceiver : StampCollector {
    void didReceiveRTSPBuffer(const QImage& image) override
    {
        StampCollector::didReceiveRTSPBuffer(image);
        sizes.push_back(image.size());
        logicalSizes.push_back(image.deviceIndependentSize());
    }
    QSize pictureSizeWanted() const override { return wanted; }
    QSize wanted;
    std::vector<QSize> sizes;
    std::vector<QSizeF> logicalSizes;
};

TEST_F(RTSPPlayerTest, PicturesComeAtTheSizeTheReceiverDrawsThemWithTheStreamsLogicalSize)
{
    RtspTestServer server(stampedOptions());
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    SizedReceiver receiver;
    receiver.wanted = QSize(320, 200);
    playStamped(player, receiver, server, 8);
    // The wish reaches the conversion with the next hand-on; the pictures after it are a quarter of the stream's
    // pixels, still read as the whole stream, and the stamp in them still reads.
    const size_t stampsBefore = receiver.counters.size();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return receiver.sizes.size() >= 12; }, kWaitMs));
    EXPECT_EQ(receiver.sizes.back(), QSize(320, 180));
    EXPECT_EQ(receiver.logicalSizes.back(), QSizeF(640, 360));
    EXPECT_GT(receiver.counters.size(), stampsBefore);

    // A tile zoomed in asks for more than the stream has: it gets the stream's own pixels.
    receiver.wanted = QSize(1280, 720);
    const size_t from = receiver.sizes.size();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return receiver.sizes.size() >= from + 4; }, kWaitMs));
    EXPECT_EQ(receiver.sizes.back(), QSize(640, 360));
    EXPECT_EQ(receiver.logicalSizes.back(), QSizeF(640, 360));
}

struct PictureSizeCase {
    QSize stream;
    QSize wanted;
    QSize expected;
};
class RTSPPictureSize : public ::testing::TestWithParam<PictureSizeCase> {};
TEST_P(RTSPPictureSize, FitsTheWishWithTheStreamsAspectAndAnEvenWidth)
{
    EXPECT_EQ(PictureSizeWish::pictureSizeFor(GetParam().stream, GetParam().wanted), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Wishes, RTSPPictureSize,
    ::testing::Values(PictureSizeCase{{1920, 1080}, {}, {1920, 1080}},             // no wish: the stream's size
                      PictureSizeCase{{1920, 1080}, {800, 450}, {800, 450}},       // a tile of the same aspect
                      PictureSizeCase{{1920, 1080}, {699, 500}, {698, 393}},       // wider than the tile: width rules
                      PictureSizeCase{{1920, 1080}, {1000, 300}, {532, 299}},      // taller: height rules
                      PictureSizeCase{{1920, 1080}, {3840, 2160}, {1920, 1080}},   // never above the stream
                      PictureSizeCase{{1920, 1080}, {1, 1}, {2, 1}},               // a tile collapsing to nothing
                      PictureSizeCase{{3840, 2160}, {1080, 1920}, {1080, 608}}), // a portrait tile, 4K stream
    CaseName::by([](const PictureSizeCase& c) {
        const QString wish = c.wanted.isValid() ? QStringLiteral("%1x%2").arg(c.wanted.width()).arg(c.wanted.height())
                                                : QStringLiteral("none");
        return QStringLiteral("%1x%2 wish %3").arg(c.stream.width()).arg(c.stream.height()).arg(wish);
    }));

// Checks each picture of the size it asked for as it arrives, and keeps it, so every picture is converted into an
// image of its own.
struct WhitePictureReceiver : RTSPPlayDelegate {
    void didReceiveRTSPBuffer(const QImage& image) override
    {
        kept.push_back(image);
        if (image.size() != PictureSizeWish::pictureSizeFor(stream, wanted))
            return;
        ++matching;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qGray(row[x]) < 200 && failures.size() < 8)
                    failures << QStringLiteral("%1x%2 at (%3,%4): %5")
                                    .arg(image.width())
                                    .arg(image.height())
                                    .arg(x)
                                    .arg(y)
                                    .arg(row[x], 8, 16, QLatin1Char('0'));
        }
    }
    QSize pictureSizeWanted() const override { return wanted; }
    QSize stream;
    QSize wanted;
    int matching = 0;
    std::vector<QImage> kept;
    QStringList failures;
};

TEST_F(RTSPPlayerTest, EveryPixelOfEveryConvertedSizeIsWrittenAndNoneOutsideThePicture)
{
    // The scaler works in vectors of eight pixels; these sizes are no whole number of them, from a few pixels to
    // the stream's own size, where the conversion is unscaled. Writes past a picture show as a corrupted heap (or
    // under valgrind), pixels left out as dark ones in a white stream.
    struct StreamCase {
        QSize stream;
        std::vector<QSize> wishes;
    };
    const StreamCase streams[] = {
        {{640, 360}, {{}, {320, 180}, {8, 8}}},
        {{636, 358}, {{}, {318, 179}, {100, 100}, {22, 22}, {10, 10}, {6, 6}, {2, 2}, {634, 400}}},
        {{42, 30}, {{}, {20, 20}, {2, 2}}},
    };
    for (const StreamCase& c : streams) {
        SCOPED_TRACE(QStringLiteral("stream %1x%2").arg(c.stream.width()).arg(c.stream.height()).toStdString());
        RtspTestServer server(serverOptions(c.stream.width(), c.stream.height(), "white"));
        ASSERT_TRUE(server.start());
        RTSPPlayer player;
        WhitePictureReceiver receiver;
        receiver.stream = c.stream;
        ASSERT_TRUE(player.initialCodec(server.url(), true));
        player.setBufferDelegate(&receiver);
        player.playVideo();
        for (const QSize& wish : c.wishes) {
            receiver.wanted = wish;
            receiver.matching = 0;
            const QSize size = PictureSizeWish::pictureSizeFor(c.stream, wish);
            EXPECT_TRUE(TestEnvironment::waitFor([&] { return receiver.matching >= 4; }, kWaitMs))
                << "no pictures of " << size.width() << "x" << size.height();
        }
        player.stopVideo();
        EXPECT_TRUE(receiver.failures.isEmpty()) << receiver.failures.join(u'\n').toStdString();
    }
}

TEST_F(RTSPPlayerTest, PicturesThatWaitedWhileTheStreamWasOpenButNotPlayingAreNeverShown)
{
    RtspTestServer server(stampedOptions());
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    std::optional<quint32> firstMadeMs;
    struct FirstStamp : RTSPPlayDelegate {
        void didReceiveRTSPBuffer(const QImage& image) override
        {
            if (!*made)
                if (const std::optional<FrameStamp> stamp = FrameStamp::read(image))
                    *made = stamp->clockMs;
        }
        std::optional<quint32>* made = nullptr;
    } first;
    first.made = &firstMadeMs;
    ASSERT_TRUE(player.initialCodec(server.url(), true));
    player.setBufferDelegate(&first);
    // Two seconds of pictures pile up in the connection before playback starts.
    TestEnvironment::waitFor([] { return false; }, 2000);
    const quint32 playedAtMs = FrameStamp::nowMs();
    player.playVideo();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return firstMadeMs.has_value(); }, kWaitMs));
    // The first picture shown was made around the start, not at the front of the pile (two seconds old).
    EXPECT_GT(static_cast<qint32>(*firstMadeMs - playedAtMs), -1000)
        << "the first picture was made " << static_cast<qint32>(playedAtMs - *firstMadeMs) << " ms before playback";
    player.stopVideo();
}

TEST_F(RTSPPlayerTest, OpensOffTheCallersThreadAndAnswersOnTheMainThread)
{
    RtspTestServer server(serverOptions(320, 240, "smpte"));
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    std::optional<bool> answer;
    bool answeredOnMain = false;
    player.initialCodec(server.url(), true, [&](bool opened) {
        answer = opened;
        answeredOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    EXPECT_FALSE(answer.has_value()) << "the opening ran on the caller's thread";
    EXPECT_TRUE(player.isOpening());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return answer.has_value(); }, kWaitMs));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(answeredOnMain);
    EXPECT_TRUE(player.isOpened());
    EXPECT_FALSE(player.isOpening());

    // A failing opening answers false the same way.
    RTSPPlayer other;
    std::optional<bool> failed;
    other.initialCodec(QStringLiteral("rtsp://127.0.0.1:%1/other").arg(server.port()), true,
                       [&](bool opened) { failed = opened; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return failed.has_value(); }, kWaitMs));
    EXPECT_FALSE(*failed);
    EXPECT_FALSE(other.isOpened());
}

TEST_F(RTSPPlayerTest, DestroyedWhileOpeningASilentCameraItReturnsAndNeverAnswers)
{
    RtspTestServer server(serverOptions(320, 240, "smpte"));
    ASSERT_TRUE(server.start());
    FreezableProxy proxy(server.port());
    proxy.setFrozen(true);
    const QString url = server.url().replace(QString::number(server.port()), QString::number(proxy.port()));
    bool answered = false;
    auto player = std::make_unique<RTSPPlayer>();
    player->initialCodec(url, true, [&](bool) { answered = true; });
    TestEnvironment::waitFor([] { return false; }, 200);
    player.reset();
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_FALSE(answered);
}

TEST_F(RTSPPlayerTest, AStoppedServerRaisesTheReconnectRequestAndAReopenBringsPicturesBack)
{
    Timing::setScale(0.1);
    RtspTestServer server(serverOptions(320, 240, "smpte"));
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    FrameCollector collector;
    startPlaying(player, collector, server.url());
    EXPECT_FALSE(player.getReconncetStatus());

    server.stop();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return player.getReconncetStatus(); }, kWaitMs));

    RtspTestServer::Options again = serverOptions(320, 240, "smpte");
    again.port = server.port();
    RtspTestServer restarted(again);
    ASSERT_TRUE(restarted.start());
    player.stopVideo();
    EXPECT_FALSE(player.getReconncetStatus());
    player.uninitialWithVideo();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !player.isOpened(); }, kWaitMs));
    const int before = collector.count;
    ASSERT_TRUE(player.initialCodec(restarted.url(), true));
    player.playVideo();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return collector.count >= before + 5; }, kWaitMs));
    EXPECT_FALSE(player.getReconncetStatus());
}

TEST_F(RTSPPlayerTest, TeardownDuringABlockedReadReturnsAndCompletesOnTheDecodeThread)
{
    RtspTestServer server(serverOptions(320, 240, "smpte"));
    ASSERT_TRUE(server.start());
    FreezableProxy proxy(server.port());
    const QString url = server.url().replace(QString::number(server.port()), QString::number(proxy.port()));
    RTSPPlayer player;
    FrameCollector collector;
    startPlaying(player, collector, url);

    proxy.setFrozen(true);
    // Let the decode thread drain what arrived and settle into a read that cannot complete.
    TestEnvironment::waitFor([] { return false; }, 500);
    player.stopVideo();
    player.uninitialWithVideo();
    EXPECT_FALSE(player.getUninitialStatusIsNormal());
    player.uninitialWithVideo(); // a second request while pending only logs
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !player.isOpened(); }, kWaitMs));
}

TEST_F(RTSPPlayerTest, DestroyingAPlayingPlayerBlockedInAReadReturns)
{
    RtspTestServer server(serverOptions(320, 240, "smpte"));
    ASSERT_TRUE(server.start());
    FreezableProxy proxy(server.port());
    const QString url = server.url().replace(QString::number(server.port()), QString::number(proxy.port()));
    auto player = std::make_unique<RTSPPlayer>();
    FrameCollector collector;
    startPlaying(*player, collector, url);
    proxy.setFrozen(true);
    TestEnvironment::waitFor([] { return false; }, 500);
    ASSERT_GE(proxy.openClients(), 1);
    const int before = collector.count;
    player.reset();
    // Returned, and let go of the camera's connection rather than leaving it to a thread still blocked in it.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return proxy.openClients() == 0; }, kWaitMs));
    EXPECT_EQ(collector.count, before);
}

// Takes the place of a receiver that is gone, at its very address: a call meant for the gone one lands here.
struct Impostor : RTSPPlayDelegate {
    void didReceiveRTSPBuffer(const QImage&) override { ++calls; }
    int calls = 0;
};

TEST_F(RTSPPlayerTest, AReceiverThatIsGoneIsNoLongerCalled)
{
    RtspTestServer server(serverOptions(320, 240, "smpte"));
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    alignas(std::max_align_t) std::byte storage[std::max(sizeof(FrameCollector), sizeof(Impostor))];
    auto* collector = new (storage) FrameCollector;
    startPlaying(player, *collector, server.url());
    collector->~FrameCollector();
    auto* impostor = new (storage) Impostor;
    TestEnvironment::waitFor([] { return false; }, 300); // renders continue without a receiver
    EXPECT_EQ(impostor->calls, 0);
    player.stopVideo();
    impostor->~Impostor();
}

struct OpenFailureCase {
    const char* name;
    QString (*url)(const RtspTestServer& server);
};

void PrintTo(const OpenFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class RTSPPlayerOpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(RTSPPlayerOpenFailure, ReturnsFalseAndStaysClosed)
{
    RtspTestServer server(serverOptions(320, 240, "smpte"));
    ASSERT_TRUE(server.start());
    RTSPPlayer player;
    EXPECT_FALSE(player.initialCodec(GetParam().url(server), true));
    EXPECT_FALSE(player.isOpened());
    player.playVideo(); // nothing to play: no thread may start on a closed input
    EXPECT_FALSE(player.isPlaying());
    player.uninitialWithVideo();
}

INSTANTIATE_TEST_SUITE_P(
    Urls, RTSPPlayerOpenFailure,
    ::testing::Values(
        OpenFailureCase{"WrongPath",
                        [](const RtspTestServer& s) {
                            return QStringLiteral("rtsp://127.0.0.1:%1/other").arg(s.port());
                        }},
        OpenFailureCase{"NothingListening",
                        [](const RtspTestServer&) {
                            QTcpServer probe;
                            probe.listen(QHostAddress::LocalHost);
                            const int port = probe.serverPort();
                            probe.close();
                            return QStringLiteral("rtsp://127.0.0.1:%1/PSIA/Streaming/channels/2").arg(port);
                        }},
        OpenFailureCase{"FileProtocolRefused", [](const RtspTestServer&) { return QStringLiteral("file:///etc/hostname"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// One second of statistics: decoded pictures, rendered pictures, milliseconds in the decoder.
struct Second {
    int decoded;
    int rendered;
    int decodeMs;
};

struct MonitorCase {
    const char* name;
    int width;
    std::vector<std::pair<Second, int>> seconds; // a second and how many times in a row
    bool expect4K30;
    bool expectReconnect;
    bool expectCanChange;
};

void PrintTo(const MonitorCase& c, std::ostream* os)
{
    *os << c.name;
}

class RTSPFpsMonitorCases : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(RTSPFpsMonitorCases, Verdict)
{
    const MonitorCase& c = GetParam();
    RTSPFpsMonitor monitor;
    monitor.reset(c.width);
    for (const auto& [second, times] : c.seconds)
        for (int i = 0; i < times; ++i)
            monitor.calculate(second.decoded, second.rendered, static_cast<quint64>(second.decodeMs), c.width);
    EXPECT_EQ(monitor.isEncode4K30(), c.expect4K30);
    EXPECT_EQ(monitor.isNeedToReconnect(), c.expectReconnect);
    EXPECT_EQ(monitor.canChange4kFps(), c.expectCanChange);
}

constexpr Second kGood4K{15, 15, 15 * 20}; // 15 pictures at 20 ms
constexpr Second kWeak{10, 10, 10 * 20};
constexpr Second kSlow{30, 15, 30 * 40};
constexpr Second kDark{15, 0, 15 * 20};
constexpr Second kRendered{30, 15, 30 * 5};

INSTANTIATE_TEST_SUITE_P(
    Seconds, RTSPFpsMonitorCases,
    ::testing::Values(
        MonitorCase{"FullHdNeverEnters4K30", 1920, {{{30, 15, 30 * 5}, 40}}, false, false, false},
        MonitorCase{"WideEntersInTheSixteenthSecond", 3840, {{kGood4K, 16}}, true, false, true},
        MonitorCase{"WideStillWaitsAfterFifteenSeconds", 3840, {{kGood4K, 15}}, false, false, true},
        MonitorCase{"OneWeakSecondRestartsTheCount", 3840, {{kGood4K, 10}, {kWeak, 1}, {kGood4K, 15}}, false, false, true},
        MonitorCase{"WeakSecondThenSixteenGood", 3840, {{kGood4K, 10}, {kWeak, 1}, {kGood4K, 16}}, true, false, true},
        MonitorCase{"ThreeSlowSecondsLeaveForGood", 3840, {{kGood4K, 16}, {kSlow, 3}, {kGood4K, 40}}, false, false, false},
        MonitorCase{"TwoSlowSecondsStay", 3840, {{kGood4K, 16}, {kSlow, 2}}, true, false, true},
        MonitorCase{"FourDarkSecondsLeave4K30", 3840, {{kGood4K, 16}, {kDark, 4}}, false, false, false},
        MonitorCase{"TenDarkSecondsAskForReconnect", 1280, {{kDark, 10}}, false, true, false},
        MonitorCase{"NineDarkSecondsDoNot", 1280, {{kDark, 9}}, false, false, false},
        MonitorCase{"ARenderedSecondResetsTheDarkCount", 1280, {{kDark, 9}, {kRendered, 1}, {kDark, 9}}, false, false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

}
