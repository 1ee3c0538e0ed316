// The whole road of a Wi-Fi camera through the application's own screens: discovery fills the Cameras tab, the
// card's play button connects, the live window shows the camera's stream, and closing it returns to the grid.
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/HomeVC.h"
#include "app/Screens.h"
#include "camera/wifi/CamSocketConnection.h"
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
#include "sim/CameraSimulator.h"
#include "support/TestEnvironment.h"
#include "widgets/Coordinator.h"

namespace {
const QHostAddress kCamera(QStringLiteral("127.0.0.2"));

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
}

TEST(CameraRoad, DiscoveredCameraPlaysInTheLiveWindowAndClosesBackToTheGrid)
{
    Timing::setScale(0.2);
    Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);

    RtspTestServer::Options streamOptions;
    streamOptions.address = kCamera.toString();
    streamOptions.width = 640;
    streamOptions.height = 360;
    RtspTestServer stream(streamOptions);
    ASSERT_TRUE(stream.start());

    CameraSimulator camera;
    camera.state().name = QStringLiteral("Room 12");
    CameraSimulator::Config config;
    config.address = kCamera;
    config.commandPort = 0;
    config.httpPort = 0;
    ASSERT_TRUE(camera.start(config));

    auto& settings = InstallSettings::shared();
    settings.set(QStringLiteral("camera/ssdpAddress"), kCamera.toString());
    settings.set(QStringLiteral("camera/ssdpPort"), camera.ssdpPort());
    settings.set(QStringLiteral("camera/descriptionPort"), camera.httpPort());
    settings.set(QStringLiteral("camera/commandPort"), camera.commandPort());
    settings.set(QStringLiteral("camera/rtspPort"), stream.port());
    UPnPDiscovery::resetShared();
    UPnPDiscovery::shared().setGatewayAddressSource([] { return QStringList{}; });
    CamerasVC::setWatcherFactory({});

    Screens::registerAll();
    QMainWindow main;
    auto* home = new HomeVC(&main);
    main.setCentralWidget(home);
    main.resize(1280, 800);
    main.show();

    auto* grid = qobject_cast<CamerasVC*>(home->tabScreen(0));
    ASSERT_NE(grid, nullptr);
    CameraItem* card = nullptr;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (card = firstCard(grid)) != nullptr; }, 15000));
    QTest::mouseClick(card->playBtn(), Qt::LeftButton);

    CameraFullScreenVC* live = nullptr;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (live = liveWindow()) != nullptr; }, 15000));
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return live->mainTile() && live->mainTile()->statistics().received >= 5; }, 20000))
        << "the camera's stream reaches the live window";

    QPointer<CameraFullScreenVC> closing(live);
    live->close();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !closing || !closing->isVisible(); }, 10000));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return home->ui() && home->isEnabled() && grid->isVisible(); }, 10000));
    EXPECT_TRUE(grid->cameraCV()->isVisible());

    stream.stop();
    camera.stop();
    Timing::setScale(1.0);
}
