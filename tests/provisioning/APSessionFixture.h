/*
 * Runs an access-point session against a simulated camera on loopback and keeps what it does for
 * later comparison. SetUp starts the simulator, points the session at it and hooks up two
 * recorders and the packet list; connectSession then makes the connection, after which a test
 * reads the recorded events and sentCommands(). Timer scale, install settings and the open-network
 * flag are shared by the whole process, so TearDown puts them back for the next test.
 */
#pragma once

#include <QList>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/Timing.h"
#include "provisioning/WifiDiscovery.h"
#include "sim/CameraSimulator.h"
#include "sim/SimPacket.h"
#include "support/TestEnvironment.h"

// Records every callback of the access-point session as a line, in order.
struct SessionRecorder : WifiDiscoveryDelegate {
    void updateGetDocPathStatus() override { events << QStringLiteral("docPath"); }
    void showConnetingStatus() override { events << QStringLiteral("connecting"); }
    void updateSwitchModeStatus(const QString& ssid) override { events << QStringLiteral("switched ") + ssid; }
    void showCameraInfoPage() override { events << QStringLiteral("cameraInfo"); }
    void updateCameraNameMessage() override { events << QStringLiteral("nameMessage"); }
    void didconnectToHostSuccess() override { events << QStringLiteral("connected"); }
    void updateSocketAlive() override { events << QStringLiteral("alive"); }
    QStringList events;
};

// The commands of packets, in order.
inline QList<quint32> commandsOf(const QList<QByteArray>& packets)
{
    QList<quint32> out;
    // Copied by value because take() cuts the frame it returns off the bytes it is given. The
    // inner loop ends when no frame can be taken, so one entry that holds two frames yields two
    // commands.
    for (QByteArray bytes : packets) {
        while (auto frame = SimPacket::take(bytes))
            out << frame->command;
    }
    return out;
}

// An access-point session against the camera simulator on loopback, with shrunk timers.
class APSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Timing::setScale(0.01);
        GlobalVariables::isOpenNetwork() = false;
        ASSERT_TRUE(sim.start(CameraSimulator::Config{QHostAddress(QStringLiteral("127.0.0.1")), 0, 0, 0, false}));
        // Has to follow start(): the session must dial the port the running simulator listens on.
        InstallSettings::shared().set(QString(CameraConnectionKeys::kCommandPort), sim.commandPort());
        setCandidates(QStringLiteral("127.0.0.1"));
        session.createSocket();
        session.wifiDiscoveryDelegate = &main;
        session.wifiDiscoveryDelegateForAPWifiConnectVC = &second;
        QObject::connect(&session, &WifiDiscovery::packetWritten, &session, [this](const QByteArray& p) { sent << p; });
    }

    void TearDown() override
    {
        InstallSettings::shared().clearOverrides();
        GlobalVariables::isOpenNetwork() = false;
        Timing::setScale(1.0);
    }

    void setCandidates(const QString& list)
    {
        InstallSettings::shared().set(QStringLiteral("provisioning/candidateAddresses"), list);
    }

    // Connects through the session's own connect tick and waits for the handler.
    void connectSession()
    {
        bool finished = false;
        session.makeTCPconnectionToAPCamera([&finished] { finished = true; });
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return finished; }));
        // Waits for the callback as well as the handler, so main.events already holds "connected"
        // when the test goes on or clears the list.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return main.events.contains(QStringLiteral("connected")); }));
    }

    QList<quint32> sentCommands() const { return commandsOf(sent); }

    CameraSimulator sim;
    WifiDiscovery session{GlobalVariables::interfaceFlags(), [] { return cameraGatewayIP(); }};
    SessionRecorder main;
    SessionRecorder second;
    QList<QByteArray> sent;
};
