/*
 * Walks a simulated camera through the application's real windows as one straight sequence, where
 * each step waits for an observable result and names itself in the outcome if that does not come.
 * Live::open goes as far as a running live picture, and run continues from the same windows with
 * the optional super resolution, the picture tiles, the restart and the closing. The simulator and
 * its stream server are used on the peer thread through PeerThread::call, while the main event
 * loop keeps serving the windows. The ports chosen at the first start are kept, so the settings
 * written once in open still fit after the restart.
 */
#include "CameraRoad.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "app/HomeVC.h"
#include "app/Screens.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/PasscodeStore.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "cameras/CameraItem.h"
#include "cameras/CamerasVC.h"
#include "core/InstallSettings.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"
#include "liveview/SplitScreenTiles.h"
#include "liveview/CameraFullScreenSplitScreen.h"
#include "liveview/CameraFullScreenVC.h"
#include "livehost/ToolbarItemList.h"
#include "peers/RtspTestServer.h"
#include "platform/SecretStore.h"
#include "sim/CameraSimulator.h"
#include "store/CoreDataManager.h"
#include "store/GlobalObjects.h"
#include "support/TestEnvironment.h"
#include "support/UiStallProbe.h"
#include "visioncontrol/VisionControl.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {
const QHostAddress kCamera(QStringLiteral("127.0.0.2"));
// Given both to the simulator and to the keychain; the two must agree for the camera to accept the
// connection.
const QString kPasscode = QStringLiteral("2468");

// Hidden cards are passed over, since the caller goes on to click the result. Null means that no
// card is on show yet, and the caller keeps polling.
CameraItem* firstCard(CamerasVC* grid)
{
    const auto cards = grid->findChildren<CameraItem*>();
    for (CameraItem* card : cards)
        if (card->isVisible())
            return card;
    return nullptr;
}

// The click on a card hands back no window, so the live one is looked for among all widgets of the
// application. Null until one is visible.
CameraFullScreenVC* liveWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* live = qobject_cast<CameraFullScreenVC*>(w); live && live->isVisible())
            return live;
    return nullptr;
}

// The camera and its stream, restartable on the same ports. They live on a thread of their own: answering the
// camera's commands and restarting the stream server (a child process, waited for) are the test's work, never
// the measured main thread's.
struct SimulatedCamera {
    // Must run on the peer thread. The ports are 0 at the first start, which leaves the choice to
    // the system; the numbers the servers then report are stored and requested again at the next
    // start. If the stream fails to start, the camera is not touched.
    bool start()
    {
        RtspTestServer::Options options;
        options.address = kCamera.toString();
        options.width = 640;
        options.height = 360;
        options.port = streamPort;
        // On a restart this replaces the server that stop() has ended, which frees the old object
        // on the thread that made it.
        stream = std::make_unique<RtspTestServer>(options);
        if (!stream->start())
            return false;
        streamPort = stream->port();
        camera = std::make_unique<CameraSimulator>();
        camera->state().name = QStringLiteral("Room 12");
        camera->state().passcode = kPasscode;
        // Its passcode sits in the test session's real keychain, which tests running at the same time share: an
        // identity no other test uses keeps the item this road's own.
        camera->state().macAddress = QStringLiteral("C0B1C2D3E4A1");
        camera->state().udn = QStringLiteral("uuid:5b1e0000-0000-4000-8000-c0b1c2d3e4a1");
        CameraSimulator::Config config;
        config.address = kCamera;
        config.commandPort = commandPort;
        config.httpPort = httpPort;
        config.ssdpPort = ssdpPort;
        if (!camera->start(config))
            return false;
        commandPort = camera->commandPort();
        httpPort = camera->httpPort();
        ssdpPort = camera->ssdpPort();
        return true;
    }
    void stop()
    {
        // Either pointer can be null, for instance the camera's when the stream did not start, so
        // stop() works after a partial start too.
        if (camera)
            camera->stop();
        if (stream)
            stream->stop();
    }
    // Destroys both objects, unlike stop(). It runs on the peer thread, where they were made.
    void release()
    {
        stop();
        camera.reset();
        stream.reset();
    }

    std::unique_ptr<RtspTestServer> stream;
    std::unique_ptr<CameraSimulator> camera;
    quint16 streamPort = 0;
    quint16 commandPort = 0;
    quint16 httpPort = 0;
    quint16 ssdpPort = 0;
};

// The thread the simulated camera lives on. call() runs work there while the main event loop keeps turning.
class PeerThread {
public:
    // The context object is moved before the thread starts; from then on, work invoked on it runs
    // in that thread's event loop.
    PeerThread()
    {
        m_thread.setObjectName(QStringLiteral("camera peer"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    // quit() takes effect once the work in progress returns, and wait() holds until then, because
    // a QThread must not be destroyed while it is running.
    ~PeerThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

    // work's answer; false when it did not come within timeoutMs.
    bool call(const std::function<bool()>& work, int timeoutMs = 30000)
    {
        struct Answer {
            std::atomic<bool> done{false};
            bool value = false;
        };
        // Shared with the queued work, because that may still be running when the wait here has
        // timed out. The late result then lands in memory that is still alive.
        auto answer = std::make_shared<Answer>();
        QMetaObject::invokeMethod(&m_context, [answer, work] {
            answer->value = work();
            // The release store pairs with the acquire load below: whoever sees done as true also
            // sees the plain value written before it.
            answer->done.store(true, std::memory_order_release);
        });
        // After a timeout the value is not read at all, since && stops at the failed wait.
        return TestEnvironment::waitFor([&answer] { return answer->done.load(std::memory_order_acquire); }, timeoutMs)
            && answer->value;
    }

private:
    QThread m_thread;
    QObject m_context;
};

// Pictures the size a phone takes, for the file tiles.
QList<QUrl> writePictures(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QList<QUrl> pictures;
    for (int i = 0; i < count; ++i) {
        QImage picture(4032, 3024, QImage::Format_RGB32);
        // The hue moves by 90 degrees a picture, so three pictures get 0, 90 and 180 and can be
        // told apart.
        picture.fill(QColor::fromHsv(i * 90, 120, 230));
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::black, 24));
        // x runs from 0 to 3900, which makes 14 lines. Each ends at 4032 - x on the bottom edge,
        // so they all cross in the middle of the picture.
        for (int x = 0; x < picture.width(); x += 300)
            painter.drawLine(x, 0, picture.width() - x, picture.height());
        painter.end();
        const QString path = QStringLiteral("%1/Page %2.jpg").arg(folder).arg(i + 1);
        // One failed save gives up the whole list; the caller notices because the count is not the
        // one it asked for.
        if (!picture.save(path, "JPEG", 90))
            return {};
        pictures.append(QUrl::fromLocalFile(path));
    }
    return pictures;
}

quint64 framesOf(CameraFullScreenVC* live)
{
    // A running total of received frames, 0 while there is no window or no main tile. Callers
    // remember a reading and wait for it to grow, so a picture that has merely stayed on screen
    // does not count.
    return live && live->mainTile() ? live->mainTile()->statistics().received : 0;
}
}

// Members are destroyed in reverse order, so the windows go before the camera and the peer thread
// goes last.
struct CameraRoad::Live::Parts {
    // The camera is made, restarted and freed on the peer's thread, which outlives it.
    PeerThread peer;
    SimulatedCamera sim;
    std::unique_ptr<QMainWindow> main;
    // These three are borrowed pointers, null until open() reaches them. They do not keep the
    // windows alive and must not be used once main is gone.
    HomeVC* home = nullptr;
    CamerasVC* grid = nullptr;
    CameraFullScreenVC* live = nullptr;
};

CameraRoad::Live::Live()
    : m_parts(std::make_unique<Parts>())
{
}

CameraRoad::Live::~Live()
{
    // The windows close while the camera is still there. Resetting is harmless if closeWindow()
    // has already done it. Next the camera is freed on its own thread, and at the end the time
    // scale set by open() goes back to 1.
    m_parts->main.reset();
    SimulatedCamera& sim = m_parts->sim;
    m_parts->peer.call([&sim] {
        sim.release();
        return true;
    });
    Timing::setScale(1.0);
}

void CameraRoad::Live::closeWindow()
{
    m_parts->main.reset();
}

CameraRoad::Outcome CameraRoad::Live::open(UiStallProbe* probe)
{
    Outcome outcome;
    // Fills in the missed step and returns a copy; ok stays false because only the last line of a
    // complete pass sets it.
    const auto fail = [&outcome](const char* step) {
        outcome.failure = QString::fromLatin1(step);
        return outcome;
    };
    const auto stage = [probe](const char* name) {
        if (probe)
            probe->setStage(QString::fromLatin1(name));
    };
    // Stays in force until the destructor, so the pause before the restart in run() is taken under
    // this scale as well.
    Timing::setScale(0.2);
    Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);

    SimulatedCamera& sim = m_parts->sim;
    if (!m_parts->peer.call([&sim] { return sim.start(); }))
        return fail("the simulated camera and its stream start");
    // The passcode lives in the session's keychain; the connection reads it before it connects.
    if (!SecretStore::shared().write(PasscodeStore::keyFor(QStringLiteral("C0B1C2D3E4A1")), kPasscode.toUtf8()))
        return fail("the passcode is stored in the keychain");

    // The ports are known only after a successful start, so the settings follow it. Discovery is
    // reset after they are written, so that the new instance is made with them.
    auto& settings = InstallSettings::shared();
    settings.set(QStringLiteral("camera/ssdpAddress"), kCamera.toString());
    settings.set(QStringLiteral("camera/ssdpPort"), sim.ssdpPort);
    settings.set(QStringLiteral("camera/descriptionPort"), sim.httpPort);
    settings.set(QStringLiteral("camera/commandPort"), sim.commandPort);
    settings.set(QStringLiteral("camera/rtspPort"), sim.streamPort);
    UPnPDiscovery::resetShared();
    UPnPDiscovery::shared().setGatewayAddressSource([] { return QStringList{}; });
    CamerasVC::setWatcherFactory({});

    // The library's store exists, as after any earlier launch; the road opens it on its first use.
    if (!CoreDataManager::shared().isLoaded())
        return fail("the library's store is made");
    // Asking whether the store is loaded has made it; dropping the shared manager leaves the first
    // use on the road to open it again.
    CoreDataManager::resetShared();

    // Building the home window is the start-up's work, which the start-up benchmark measures; the road starts
    // once it is on show.
    Screens::registerAll();
    m_parts->main = std::make_unique<QMainWindow>();
    auto* home = new HomeVC(m_parts->main.get());
    m_parts->home = home;
    m_parts->main->setCentralWidget(home);
    m_parts->main->resize(1280, 800);
    if (probe)
        probe->start();
    // The stage is named before show(), so a stall in the first display is put down to it.
    stage("home window on show, discovery");
    m_parts->main->show();

    auto* grid = qobject_cast<CamerasVC*>(home->tabScreen(0));
    m_parts->grid = grid;
    if (!grid)
        return fail("the Cameras tab exists");
    // The predicate keeps the card it finds, so the click below goes to the very card that ended
    // the wait.
    CameraItem* card = nullptr;
    if (!TestEnvironment::waitFor([&] { return (card = firstCard(grid)) != nullptr; }, 15000))
        return fail("discovery shows the camera's card");

    stage("connecting with the stored passcode");
    QTest::mouseClick(card->playBtn(), Qt::LeftButton);
    CameraFullScreenVC* live = nullptr;
    if (!TestEnvironment::waitFor([&] { return (live = liveWindow()) != nullptr; }, 15000))
        return fail("the live window opens");
    m_parts->live = live;
    stage("stream open, live picture");
    if (!TestEnvironment::waitFor([&] { return framesOf(live) >= 5; }, 20000))
        return fail("the camera's stream reaches the live window");
    // A picture alone does not show that the passcode was checked, so the simulator is asked. The
    // question goes through the peer thread because the camera works there; no answer in time and
    // a count of 0 both fail the step.
    int accepted = 0;
    if (!m_parts->peer.call([&] {
            accepted = sim.camera->acceptedPasscodeChecks();
            return true;
        })
        || accepted < 1)
        return fail("the camera accepted the stored passcode");
    outcome.ok = true;
    return outcome;
}

CameraRoad::Outcome CameraRoad::run(UiStallProbe& probe, const Options& options)
{
    Outcome outcome;
    const auto fail = [&outcome](const char* step) {
        outcome.failure = QString::fromLatin1(step);
        return outcome;
    };
    // Drawn before open() starts the probe, so the work on these large images is not measured.
    const QList<QUrl> pictures = writePictures(TestEnvironment::home() + QStringLiteral("/Pictures"), 3);
    if (pictures.size() != 3)
        return fail("the pictures for the file tiles are written");
    // Every return below destroys this object, so a failed step also closes the windows and
    // releases the camera.
    Live road;
    if (Outcome opened = road.open(&probe); !opened.ok)
        return opened;
    PeerThread& peer = road.m_parts->peer;
    SimulatedCamera& sim = road.m_parts->sim;
    CameraFullScreenVC* live = road.m_parts->live;
    HomeVC* home = road.m_parts->home;
    CamerasVC* grid = road.m_parts->grid;

    if (options.superResolution) {
        // As the teacher starts it: the AI function, its super resolution mode, Done on the marked area; the
        // engine loads its networks and the tile shows what they make.
        probe.setStage(QStringLiteral("super resolution starting"));
        // The main tile is used twice: its resolution and advanceImage show that the engine
        // delivers, and the later absence of resolution shows that the mode has been left.
        SplitView* tile = live->mainTile();
        live->toolbarItemAction(live->toolbarCell(ToolbarItemList::aiFunction));
        auto* vision = live->findChild<VisionControl*>();
        if (!tile || !vision || !vision->resolutionView())
            return fail("the live window offers super resolution");
        QTest::mouseClick(vision->resolutionView(), Qt::LeftButton, {}, vision->resolutionView()->rect().center());
        if (!vision->selectRectDoneBtn() || !vision->selectRectDoneBtn()->isVisible())
            return fail("super resolution asks for its area");
        QTest::mouseClick(vision->selectRectDoneBtn(), Qt::LeftButton);
        if (!TestEnvironment::waitFor([&] { return tile->resolution && !tile->advanceImage().isNull(); }, 60000))
            return fail("super resolution shows its first picture");
        probe.setStage(QStringLiteral("super resolution running"));
        // qWait keeps the event loop turning, so the probe observes the running engine for a
        // second and a half.
        QTest::qWait(1500);
        probe.setStage(QStringLiteral("super resolution ending"));
        live->resetVisionState();
        if (!TestEnvironment::waitFor([&] { return !tile->resolution; }, 10000))
            return fail("leaving super resolution gives the live picture back");
        // Read after the mode has ended, so the five further frames must have arrived since then.
        const quint64 shown = framesOf(live);
        if (!TestEnvironment::waitFor([&] { return framesOf(live) >= shown + 5; }, 20000))
            return fail("the camera's picture goes on after super resolution");
    }

    // Three pictures join the camera as the split screen's pick list offers them: the picker hands them to the
    // list, and each click on one makes its tile.
    probe.setStage(QStringLiteral("four tiles: the camera and three pictures"));
    auto* split = dynamic_cast<CameraFullScreenSplitScreen*>(live->splitScreen());
    if (!split)
        return fail("the live window has its split screen");
    GlobalObjects::shared().defaultSelectedDrive = QStringLiteral("My Drive");
    {
        // The lock covers just the filling and is released before the gestures begin. Old entries
        // are cleared first, so that positions 0 to 2, selected below, are these pictures.
        QMutexLocker lock(&GlobalObjects::shared().splitScreenFilesLock);
        GlobalObjects::shared().splitScreenFilesDataSource.clear();
        for (const QUrl& picture : pictures)
            GlobalObjects::shared().splitScreenFilesDataSource.append(picture);
    }
    // Each step is a gesture of its own: the event loop turns between them, as between a teacher's clicks.
    const auto gesture = [](const std::function<void()>& step) {
        step();
        QTest::qWait(150);
    };
    gesture([split] { split->toggleFilesSelectionView(); });
    gesture([split] { split->dismissControler(true); });
    for (int i = 0; i < int(pictures.size()); ++i)
        gesture([split, i] { split->selectedItem(i, 0, true); });
    // The size is compared first because all_of is true for an empty list. The tiles are guarded
    // pointers, so one that has been deleted counts as not drawn.
    const auto fileTilesDrawn = [&] {
        const auto& tiles = live->splitTiles().selectedFilesFromVideoSplitViewList();
        return tiles.size() == pictures.size() && std::all_of(tiles.begin(), tiles.end(), [](const QPointer<SplitView>& tile) {
                   return tile && tile->statistics().canvas.drawn > 0;
               });
    };
    // Four selected files are expected: the three pictures and the camera.
    if (!TestEnvironment::waitFor([&] { return fileTilesDrawn() && SplitScreenState::countOfSelectedFiles() == 4; },
                                  20000))
        return fail("the three pictures are drawn in their tiles beside the camera");
    gesture([split] { split->toggleFilesSelectionView(); });
    const quint64 beforeStop = framesOf(live);
    if (!TestEnvironment::waitFor([&] { return framesOf(live) >= beforeStop + 5; }, 20000))
        return fail("the camera's picture goes on beside the pictures");

    // The camera and its stream go away and come back on their own thread; the application notices and
    // reconnects.
    probe.setStage(QStringLiteral("camera and stream restart"));
    if (!peer.call([&sim] {
            sim.stop();
            return true;
        }))
        return fail("the camera and its stream stop");
    QTest::qWait(Timing::ms(4.0));
    // The count is taken after the pause, so frames that were still on their way when the stream
    // stopped do not pass for a reconnect. With 120 frames here, the wait below ends at 125.
    const quint64 before = framesOf(live);
    if (!peer.call([&sim] { return sim.start(); }))
        return fail("the camera and its stream start again");
    probe.setStage(QStringLiteral("reconnect"));
    if (!TestEnvironment::waitFor([&] { return framesOf(live) >= before + 5; }, 30000))
        return fail("the picture comes back after the restart");

    probe.setStage(QStringLiteral("closing the live window"));
    // Closing may delete the window, and the guarded pointer then turns null, so both a deleted
    // and a merely hidden window end the wait.
    QPointer<CameraFullScreenVC> closing(live);
    live->close();
    if (!TestEnvironment::waitFor([&] { return !closing || !closing->isVisible(); }, 10000))
        return fail("the live window closes");
    if (!TestEnvironment::waitFor([&] { return home->ui() && home->isEnabled() && grid->isVisible(); }, 10000))
        return fail("the grid comes back");
    // Stopped before the return, so freeing the windows and the camera is not part of the
    // measurement.
    probe.stop();

    outcome.ok = true;
    return outcome;
}
