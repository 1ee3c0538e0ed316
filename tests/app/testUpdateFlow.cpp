/*
 * Runs the application's update check from the settings to the alert the user sees. A small server
 * on this machine supplies the feed, the application delegate reads its address from the
 * installation settings, and a fake alert display answers the dialogs and keeps them for
 * inspection. The fake has to be registered before the delegate is configured, because checks may
 * start right there.
 */
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "store/GlobalObjects.h"
#include "app/UpdateChecker.h"
#include "core/InstallSettings.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "support/TestEnvironment.h"
#include "widgets/FakeAlertDisplay.h"

namespace {
// Serves one fixed appcast over HTTP on loopback.
class FeedServer : public QTcpServer {
public:
    // Each connection gets the same answer whatever path it asks for. The server listens on a port
    // the system picks, and the test reads it back to build the feed address.
    explicit FeedServer(QByteArray body)
        : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
                             QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                    // Qt sends what is still in the write buffer before it closes the connection,
                    // so the reply is not cut short.
                    s->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }

private:
    QByteArray m_body;
};
}

TEST(UpdateFlow, AutoUpdateOffersTheNewerVersionsReleasePage)
{
    FeedServer feed("<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/"
                    "xml-namespaces/sparkle\"><channel><item><title>Velmo 9</title><sparkle:version>9.0.0"
                    "</sparkle:version><link>https://velmo.example.test/9</link></item></channel></rss>");
    // The server is already listening at this point, so its port is known and can go into the
    // address.
    InstallSettings::shared().set("update/feedUrl", QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(feed.serverPort()));
    Preferences::shared().setValue(PreferenceKeys::kIsAutoUpdate, true);
    FakeAlertDisplay alerts;
    alerts.script({1, 1}); // "Cancel": nothing is opened
    AlertDisplay::setShared(&alerts);

    AppDelegate delegate(GlobalObjects::shared());
    delegate.configureUpdateChecks();
    // With auto update on, configuring starts two checks. That is why two answers are scripted
    // above and two alerts are awaited below.
    EXPECT_EQ(delegate.updater()->checksStarted(), 2);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.shown.size() >= 2; }));
    EXPECT_TRUE(alerts.shown[0].panel.informativeText.contains("9.0.0"));
    // The updater's own scheduled checking is off here although the stored preference is on.
    EXPECT_FALSE(delegate.updater()->automaticallyChecksForUpdates());
    // The fake is a local object, so it is unregistered before it goes away.
    AlertDisplay::setShared(nullptr);
    InstallSettings::shared().clearOverrides();
}

// "You're up to date" is good news: the information icon, not a warning.
TEST(UpdateFlow, UpToDateSaysSoWithTheInformationIcon)
{
    // Stored explicitly, because another test may have left auto update on.
    Preferences::shared().setValue(PreferenceKeys::kIsAutoUpdate, false);
    FakeAlertDisplay alerts;
    alerts.script({0});
    AlertDisplay::setShared(&alerts);
    AppDelegate delegate(GlobalObjects::shared());
    delegate.configureUpdateChecks();
    // The updater's signal is raised by hand, so this test needs neither a feed nor a server.
    emit delegate.updater()->updaterDidNotFindUpdate(true);
    // Searches the alerts by text, since others may have been shown as well. It searches afresh on
    // each call because a pointer kept from an earlier call could become invalid when the list
    // grows.
    const auto upToDate = [&]() -> const FakeAlertDisplay::Shown* {
        for (const auto& shown : alerts.shown)
            if (shown.panel.informativeText == QStringLiteral("You're up to date."))
                return &shown;
        return nullptr;
    };
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return upToDate() != nullptr; }));
    EXPECT_EQ(upToDate()->panel.style, AlertStyle::informational);
    AlertDisplay::setShared(nullptr);
}
