#pragma once

// The live window against the camera simulator and the loopback RTSP server: the simulated camera connects and
// its stream plays in the window, as from the camera grid.
#include "LiveWindowFixture.h"

#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/FakeSecretStore.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "core/InstallSettings.h"
#include "peers/RtspTestServer.h"
#include "sim/CameraSimulator.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

// With VELMO_SCREENSHOT_DIR set, saves the window there under name.
inline void screenshot(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR");
    if (dir.isEmpty() || !window)
        return;
    QDir().mkpath(dir);
    // Let the canvas draw the latest frame first.
    TestEnvironment::waitFor([] { return false; }, 300);
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class LiveWindowLive : public LiveWindowTest {
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        Timing::setScale(0.05);
        SecretStore::setShared(&store);
        ASSERT_TRUE(sim.start());
        commandPort = sim.commandPort();
        InstallSettings::shared().set(QString(CameraConnectionKeys::kCommandPort), commandPort);
        InstallSettings::shared().set(QString(CameraInstallKeys::kDescriptionPort), sim.httpPort());
        ASSERT_TRUE(startStream());

        connection.setUPnPDiscovery(&discovery);
        WiFiCamera listed;
        listed.ipAddress = QStringLiteral("127.0.0.1");
        listed.macAddress = sim.state().macAddress;
        listed.udn = sim.state().udn;
        listed.name = sim.state().name;
        camera = std::make_shared<WiFiCamera>(listed, &connection, &player, nullptr);
    }

    void TearDown() override
    {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        camera.reset();
        stream.reset();
        sim.stop();
        SecretStore::setShared(nullptr);
        InstallSettings::shared().clearOverrides();
        LiveWindowTest::TearDown();
    }

    bool startStream()
    {
        RtspTestServer::Options options = streamOptions;
        options.port = streamPort;
        stream = std::make_unique<RtspTestServer>(options);
        if (!stream->start())
            return false;
        streamPort = stream->port();
        InstallSettings::shared().set(QString(WiFiCameraKeys::kRtspPort), streamPort);
        return true;
    }

    // The camera grid's part: connect, and open the window once the camera is ready.
    void connectAndOpen()
    {
        isCameraFullScreenOpen() = true;
        QStringList done;
        QObject context;
        NotificationCenter::shared().addObserver(QStringLiteral("tCPConnectionDone"), &context,
                                                 [&](const Notification& n) { done << n.object.toString(); });
        connection.connectTo(QStringLiteral("127.0.0.1"), sim.state().macAddress);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !done.isEmpty(); }, 10000));
        open(camera);
    }

    quint64 framesShown() const
    {
        SplitView* tile = window ? window->mainTile() : nullptr;
        return tile ? tile->statistics().received : 0;
    }

    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // The stream the camera serves; a test may change it before SetUp.
    RtspTestServer::Options streamOptions = [] {
        RtspTestServer::Options options;
        options.width = 640;
        options.height = 360;
        return options;
    }();
    FakeSecretStore store;
    CameraSimulator sim;
    quint16 commandPort = 0;
    std::unique_ptr<RtspTestServer> stream;
    int streamPort = 0;
    UPnPDiscovery discovery;
    CamSocketConnection connection;
    RTSPPlayer player;
    std::shared_ptr<WiFiCamera> camera;
};

