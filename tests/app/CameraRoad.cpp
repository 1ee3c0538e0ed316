#include "CameraRoad.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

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
#include "display/SplitView.h"
#include "liveview/CameraFullScreenVC.h"
#include "peers/RtspTestServer.h"
#include "platform/SecretStore.h"
#include "sim/CameraSimulator.h"
#include "support/TestEnvironment.h"
#include "support/UiStallProbe.h"

#include <memory>
#include <optional>

namespace {
const QHostAddress kCamera(QStringLiteral("127.0.0.2"));
const QString kPasscode = QStringLiteral("2468");

CameraItem* firstCard(CamerasVC* grid)
{
    const auto cards = grid->findChildren<CameraItem*>();
    for (CameraItem* card : cards)
        if (card->isVisible())
            return card;
    return nullptr;
}

CameraFullScreenVC* liveWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* live = qobject_cast<CameraFullScreenVC*>(w); live && live->isVisible())
            return live;
    return nullptr;
}

// The camera and its stream, restartable on the same ports.
struct SimulatedCamera {
    bool start()
    {
        RtspTestServer::Options options;
        options.address = kCamera.toString();
        options.width = 640;
        options.height = 360;
        options.port = streamPort;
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
        if (camera)
            camera->stop();
        if (stream)
            stream->stop();
    }

    std::unique_ptr<RtspTestServer> stream;
    std::unique_ptr<CameraSimulator> camera;
    quint16 streamPort = 0;
    quint16 commandPort = 0;
    quint16 httpPort = 0;
    quint16 ssdpPort = 0;
};

quint64 framesOf(CameraFullScreenVC* live)
{
    return live && live->mainTile() ? live->mainTile()->statistics().received : 0;
}
}

CameraRoad::Outcome CameraRoad::run(UiStallProbe& probe)
{
    Outcome outcome;
    const auto fail = [&outcome](const char* step) {
        outcome.failure = QString::fromLatin1(step);
        return outcome;
    };
    Timing::setScale(0.2);
    Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);

    SimulatedCamera sim;
    if (!sim.start())
        return fail("the simulated camera and its stream start");
    // The passcode lives in the session's keychain; the connection reads it before it connects.
    if (!SecretStore::shared().write(PasscodeStore::keyFor(sim.camera->state().macAddress), kPasscode.toUtf8()))
        return fail("the passcode is stored in the keychain");

    auto& settings = InstallSettings::shared();
    settings.set(QStringLiteral("camera/ssdpAddress"), kCamera.toString());
    settings.set(QStringLiteral("camera/ssdpPort"), sim.ssdpPort);
    settings.set(QStringLiteral("camera/descriptionPort"), sim.httpPort);
    settings.set(QStringLiteral("camera/commandPort"), sim.commandPort);
    settings.set(QStringLiteral("camera/rtspPort"), sim.streamPort);
    UPnPDiscovery::resetShared();
    UPnPDiscovery::shared().setGatewayAddressSource([] { return QStringList{}; });
    CamerasVC::setWatcherFactory({});

    probe.start();
    probe.setStage(QStringLiteral("home window and discovery"));
    Screens::registerAll();
    auto main = std::make_unique<QMainWindow>();
    auto* home = new HomeVC(main.get());
    main->setCentralWidget(home);
    main->resize(1280, 800);
    main->show();

    auto* grid = qobject_cast<CamerasVC*>(home->tabScreen(0));
    if (!grid)
        return fail("the Cameras tab exists");
    CameraItem* card = nullptr;
    if (!TestEnvironment::waitFor([&] { return (card = firstCard(grid)) != nullptr; }, 15000))
        return fail("discovery shows the camera's card");

    probe.setStage(QStringLiteral("connecting with the stored passcode"));
    QTest::mouseClick(card->playBtn(), Qt::LeftButton);
    CameraFullScreenVC* live = nullptr;
    if (!TestEnvironment::waitFor([&] { return (live = liveWindow()) != nullptr; }, 15000))
        return fail("the live window opens");
    probe.setStage(QStringLiteral("live picture"));
    if (!TestEnvironment::waitFor([&] { return framesOf(live) >= 5; }, 20000))
        return fail("the camera's stream reaches the live window");
    if (sim.camera->acceptedPasscodeChecks() < 1)
        return fail("the camera accepted the stored passcode");

    probe.setStage(QStringLiteral("camera and stream restart"));
    sim.stop();
    QTest::qWait(Timing::ms(4.0));
    const quint64 before = framesOf(live);
    if (!sim.start())
        return fail("the camera and its stream start again");
    probe.setStage(QStringLiteral("reconnect"));
    if (!TestEnvironment::waitFor([&] { return framesOf(live) >= before + 5; }, 30000))
        return fail("the picture comes back after the restart");

    probe.setStage(QStringLiteral("closing"));
    QPointer<CameraFullScreenVC> closing(live);
    live->close();
    if (!TestEnvironment::waitFor([&] { return !closing || !closing->isVisible(); }, 10000))
        return fail("the live window closes");
    if (!TestEnvironment::waitFor([&] { return home->ui() && home->isEnabled() && grid->isVisible(); }, 10000))
        return fail("the grid comes back");
    probe.stop();

    main.reset();
    sim.stop();
    Timing::setScale(1.0);
    outcome.ok = true;
    return outcome;
}
