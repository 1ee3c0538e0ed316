#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "app/CamSocketTroubleShootConnection.h"
#include "app/TroubleShootVC.h"
#include "app/TroubleShootWalk.h"
#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/FakeSecretStore.h"
#include "camera/wifi/PasscodeStore.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "core/DebugLog.h"
#include "core/InstallSettings.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "sim/CameraSimulator.h"
#include "support/TestEnvironment.h"

using TestEnvironment::waitFor;

namespace {
// Two simulated cameras on loopback sharing their ports, each with its own MAC address: the first answers the
// SSDP search, the second (on 127.0.0.2) the gateway probe. Shrunk timers, a keychain in memory.
class TwoCameras : public ::testing::Test {
protected:
    void SetUp() override
    {
        Timing::setScale(0.2); // guards of 1–2 s: enough slack on a busy machine
        SecretStore::setShared(&store);
        CamConstants::resetModuleValues();
        ASSERT_TRUE(first.start());
        first.state().macAddress = QStringLiteral("A0B1C2D3E4F5");
        CameraSimulator::Config config;
        config.address = QHostAddress(QStringLiteral("127.0.0.2"));
        config.commandPort = first.commandPort();
        config.httpPort = first.httpPort();
        config.ssdp = false;
        ASSERT_TRUE(second.start(config));
        second.state().macAddress = QStringLiteral("B0B1C2D3E4F6");
        second.state().udn = QStringLiteral("uuid:5b1e0000-0000-4000-8000-b0b1c2d3e4f6");

        auto& settings = InstallSettings::shared();
        settings.set(QString(CameraConnectionKeys::kSsdpAddress), QStringLiteral("127.0.0.1"));
        settings.set(QString(CameraConnectionKeys::kSsdpPort), first.ssdpPort());
        settings.set(QString(CameraConnectionKeys::kCommandPort), first.commandPort());
        settings.set(QString(CameraInstallKeys::kDescriptionPort), first.httpPort());
        UPnPDiscovery::resetShared();
        CamSocketConnection::resetShared();
        // The probe never leaves loopback in tests.
        UPnPDiscovery::shared().setGatewayAddressSource([] { return QStringList{QStringLiteral("127.0.0.2")}; });
    }
    void TearDown() override
    {
        CamSocketConnection::resetShared();
        UPnPDiscovery::resetShared();
        InstallSettings::shared().clearOverrides();
        SecretStore::setShared(nullptr);
        Timing::setScale(1.0);
    }
    void setPasscode(CameraSimulator& camera, const QString& passcode)
    {
        camera.state().passcode = passcode;
        ASSERT_TRUE(PasscodeStore::write(camera.state().macAddress, passcode));
    }

    FakeSecretStore store;
    CameraSimulator first;
    CameraSimulator second;
};
}

// The page tries both cameras, each with its own passcode, and its log carries neither passcode.
TEST_F(TwoCameras, WalkUsesEachCamerasOwnPasscodeAndTheLogKeepsThemSecret)
{
    setPasscode(first, QStringLiteral("1357"));
    setPasscode(second, QStringLiteral("2468"));
    Preferences::shared().setValue(PreferenceKeys::kIsLoggingEnabled, true);
    {
        TroubleShootVC page;
        page.show();
        ASSERT_TRUE(waitFor([&] { return first.acceptedPasscodeChecks() == 1 && second.acceptedPasscodeChecks() == 1; },
                            15000));
        ASSERT_TRUE(waitFor([&] { return !page.walk()->logTimer().isActive(); }, 5000));
        EXPECT_EQ(page.walk()->arrDevices().size(), 2);
        page.hide();
    }

    const QString path = debugLogPath();
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    EXPECT_TRUE(log.contains("2 devices found."));
    EXPECT_TRUE(log.contains("Cam IP address: 127.0.0.2"));
    EXPECT_TRUE(log.contains("Cam IP address: 127.0.0.1"));
    // The connection wrote its protocol lines into the same file, once per camera.
    EXPECT_EQ(log.count("Password check successful"), 2);
    for (const char* secret : {"1357", "2468", "31333537", "32343638"})
        EXPECT_FALSE(log.contains(secret)) << secret;
    EXPECT_FALSE(Preferences::shared().boolForKey(PreferenceKeys::kIsLoggingEnabled));
}

// A camera with no stored passcode is checked with none, never with the camera tried before it.
TEST_F(TwoCameras, NextCameraNeverInheritsThePreviousPasscode)
{
    setPasscode(first, QStringLiteral("1357"));
    CamSocketTroubleShootConnection link;
    link.connectToCamera(QStringLiteral("127.0.0.1"), first.state().macAddress);
    ASSERT_TRUE(waitFor([&] { return first.acceptedPasscodeChecks() == 1; }));
    link.connectToCamera(QStringLiteral("127.0.0.2"), second.state().macAddress);
    ASSERT_TRUE(waitFor([&] { return second.acceptedPasscodeChecks() == 1; }));
    EXPECT_TRUE(CamSocketConnection::shared().updatedCameraPasscode().isEmpty());
    EXPECT_EQ(CamSocketConnection::shared().macAddress(), second.state().macAddress);
    link.disconnectCamera();
}
