/*
 * Runs a real CamSocketConnection against a camera simulator on loopback and turns what it does
 * into lists that tests can search. SetUp joins the pieces in order: timers and secret store
 * first, then the simulator, whose ports go into the settings, then the connection with its two
 * recorders. Callbacks arrive in the recorders' event lines, while the notification for a finished
 * connect arrives in a separate list, which the connect helper waits on. The process-wide settings
 * changed here are put back in TearDown, so one test does not leak into the next.
 */
#pragma once

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "sim/CameraSimulator.h"
#include "support/TestEnvironment.h"

#include "CamSocketConnectionTestAccess.h"
#include "FakeSecretStore.h"


// Records every delegate callback as a line, in order.
struct ConnectionRecorder : CamSocketConnectionDelegate {
    void updateCameraStatusWithStatus(bool status, const QString& ip) override
    {
        events << QStringLiteral("status %1 %2").arg(status).arg(ip);
    }
    void cameraPasscodeCheckFailWithIpAddress(const QString& ip) override { events << name + QStringLiteral(" fail ") + ip; }
    void hideLoader() override { events << QStringLiteral("hideLoader"); }
    void displayCameraStatusWithIpAddress(const QString& ip, const QString& text) override
    {
        // Both values go in with one arg() call, so a "%1" inside the text is kept as it is and
        // not filled in again.
        events << QStringLiteral("display %1 [%2]").arg(ip, text);
    }
    void updateCameraSettingsWithCommandInfo(const QVariantMap& info) override
    {
        settings << info;
        events << QStringLiteral("settings ") + info.value(QStringLiteral("Command")).toString();
    }
    void updateCameraNameMessage() override { events << QStringLiteral("nameMessage"); }
    void cameraChangeFailedWithReason(const QString& reason) override { events << QStringLiteral("changeFailed ") + reason; }

    bool has(const QString& event) const { return events.contains(event); }
    QString name = QStringLiteral("main");
    QStringList events;
    QList<QVariantMap> settings;
};

// A command connection to the camera simulator on loopback, with shrunk timers and a keychain in memory.
class CamConnectionTest : public ::testing::Test {
protected:
    static constexpr const char* kHost = "127.0.0.1";

    void SetUp() override
    {
        // A fifth of the real intervals: the shortest guard (the passcode check's) stays a second, which a busy
        // machine keeps; the alive tick comes every 0.4 s.
        Timing::setScale(0.2);
        // The store stays a member of the fixture; the shared pointer must be cleared before the
        // fixture is destroyed.
        SecretStore::setShared(&store);
        CamConstants::resetModuleValues();
        ASSERT_TRUE(sim.start());
        // The ports are read after start() has succeeded and must be in the settings before the
        // first connect.
        InstallSettings::shared().set(QString(CameraConnectionKeys::kCommandPort), sim.commandPort());
        InstallSettings::shared().set(QString(CameraInstallKeys::kDescriptionPort), sim.httpPort());
        connection = std::make_unique<CamSocketConnection>();
        connection->setUPnPDiscovery(&discovery);
        connection->setCamSocketConnectionDelegate(&main);
        connection->setSplitViewConnectionDelegate(&tile);
        tile.name = QStringLiteral("tile");
        NotificationCenter::shared().addObserver(CamConstants::tCPConnectionDone, &observerContext,
                                                 [this](const Notification& n) { done << n.object.toString(); });
    }

    void TearDown() override
    {
        // The connection goes first, while the recorders, the discovery and the secret store it
        // was given still exist.
        connection.reset();
        // The observer's lambda captures this fixture, so it must be gone before the fixture is.
        NotificationCenter::shared().removeObserver(&observerContext);
        SecretStore::setShared(nullptr);
        InstallSettings::shared().clearOverrides();
        Preferences::shared().removeObjectForKey(QStringLiteral("isLoggingEnabled"));
        CamConstants::resetModuleValues();
        CamSocketConnection::clearOtherDeviceAlertShown();
        Timing::setScale(1.0);
    }

    void storePasscode(const QString& passcode)
    {
        store.items.insert(sim.state().macAddress + QStringLiteral("_Passcode"), passcode.toUtf8());
    }

    // Returns without waiting for the handshake; tests wait on "done" or on a recorder.
    void connect() { connection->connectTo(QString::fromLatin1(kHost), sim.state().macAddress); }

    // Connects with the camera's passcode stored and waits for "tCPConnectionDone".
    void connectAccepted(const QString& passcode = QStringLiteral("8642"))
    {
        // Camera and store get the same passcode, so the check succeeds.
        sim.state().passcode = passcode;
        storePasscode(passcode);
        connect();
        // Any earlier entry in "done" satisfies this wait at once, so a test that connects twice
        // clears the list in between. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !done.isEmpty(); }));
    }

    // The commands the camera received, without the keep-alive traffic.
    QList<quint32> receivedWithout(const QSet<quint32>& skipped) const
    {
        QList<quint32> out;
        for (quint32 c : sim.receivedCommands()) {
            if (!skipped.contains(c))
                out << c;
        }
        return out;
    }

    FakeSecretStore store;
    CameraSimulator sim;
    UPnPDiscovery discovery;
    ConnectionRecorder main;
    ConnectionRecorder tile;
    QObject observerContext;
    QStringList done;
    // Declared last and so destroyed first, should TearDown not have released it already.
    std::unique_ptr<CamSocketConnection> connection;
};
