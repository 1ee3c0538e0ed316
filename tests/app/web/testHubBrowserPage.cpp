/*
 * Opens the hub's web pages in a real browser view, served by small HTTP servers on this machine.
 * A test stores a page's address in the installation settings, triggers the matching hub action
 * and then follows the page's message: text while it loads or has failed, empty once the page is
 * shown. Loading is asynchronous, so nearly every check waits for that message first. The failure
 * cases cover a refused connection, a server that stays silent, an address that is not allowed and
 * a missing address.
 */
#include "accounts/AccountSettingsVC.h"
#include "webviews/HubBrowserPage.h"
#include "core/InstallSettings.h"
#include "core/Timing.h"
#include "support/TestEnvironment.h"
#include "widgets/LoaderView.h"
#include "widgets/ProgressHUD.h"
#include "store/GlobalObjects.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The inner block ends before the buffer is read, because the end of a PDF is written when
// painting finishes. The painter is declared last and so is destroyed first, while its writer
// still exists.
QByteArray manualPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 200), QStringLiteral("Velmo manual"));
    }
    return buffer.data();
}

// A port on this machine where nothing listens now.
quint16 closedPort()
{
    // The system picks a free port, and the probe gives it up again when this function returns. A
    // connection to it is refused until a test starts listening there itself.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Puts up a server with two good pages and a visible hub for each test. The addresses are left to
// the tests, so a page without one counts as not configured.
class HubWebPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loader is shared by the process. A fresh one keeps the state of an earlier test out
        // of the checks on whether it is hidden.
        LoaderView::resetShared();
        server.route(QStringLiteral("/terms"), [] {
            return QHttpServerResponse(QByteArrayLiteral("text/html"),
                                       QByteArrayLiteral("<html><body><h1>Terms of Service</h1></body></html>"));
        });
        server.route(QStringLiteral("/manual.pdf"),
                     [] { return QHttpServerResponse(QByteArrayLiteral("application/pdf"), manualPdf()); });
        port = server.listen(QHostAddress::LocalHost);
        ASSERT_NE(port, 0);
        // The factory returns a HubBrowserPage for each title. The cast in page() relies on that.
        hub = std::make_unique<AccountSettingsVC>(GlobalObjects::shared(), [](const QString& title) { return new HubBrowserPage(title); });
        hub->resize(1100, 700);
        // The hub has to be on screen, because a widget counts as visible just when its parents
        // are.
        hub->show();
    }
    void TearDown() override
    {
        // The hub and its pages go first, while the settings and the time scale they were using
        // are still in place.
        hub.reset();
        InstallSettings::shared().clearOverrides();
        Timing::setScale(1.0);
    }
    QString address(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }
    HubBrowserPage* page(AccountSettingsVC::Row row) const
    {
        // The cast is valid because the fixture's factory creates nothing but this type. A null
        // pointer stays null, which is what the tests check for after opening a page.
        return static_cast<HubBrowserPage*>(hub->webPage(row));
    }
    static QString pageText(HubBrowserPage* page)
    {
        // The text arrives later through a callback. The optional separates "no answer yet" from a
        // page that is really empty, and after 5 seconds without an answer the result is an empty
        // string, which makes the caller's check fail.
        std::optional<QString> text;
        page->webView()->page()->toPlainText([&text](const QString& t) { text = t; });
        TestEnvironment::waitFor([&text] { return text.has_value(); }, 5000);
        return text.value_or(QString());
    }
    static bool loaderHidden()
    {
        ProgressHUD* hud = LoaderView::shared().progressHUD();
        // A loader that has not created its display yet counts as hidden too.
        return !hud || !hud->isVisible();
    }

    QHttpServer server;
    quint16 port = 0;
    std::unique_ptr<AccountSettingsVC> hub;
};

TEST_F(HubWebPages, TermsAndManualShowInsideTheHubInAPrivateProfile)
{
    InstallSettings::shared().set(AccountSettingsVC::kTermsURLKey, address(QStringLiteral("/terms")));
    InstallSettings::shared().set(AccountSettingsVC::kHelpURLKey, address(QStringLiteral("/manual.pdf")));
    // The test puts the loader up itself, so the later check that it is hidden shows that the
    // opened page took it down.
    LoaderView::shared().showLoader(hub.get(), QStringLiteral("Loading..."));
    hub->termsOfServiceBtnAction();
    HubBrowserPage* terms = page(AccountSettingsVC::TermsOfService);
    ASSERT_NE(terms, nullptr);
    // Right after opening, a loading text must be there. This also proves that the wait below does
    // not end before loading has begun.
    EXPECT_FALSE(terms->message().isEmpty());
    ASSERT_TRUE(TestEnvironment::waitFor([terms] { return terms->message().isEmpty(); }, 30000)) << terms->message().toStdString();
    EXPECT_TRUE(terms->webView()->isVisible());
    EXPECT_TRUE(pageText(terms).contains(QStringLiteral("Terms of Service")));
    EXPECT_TRUE(loaderHidden());
    // An off-the-record profile keeps cookies and cache in memory and writes none of them to disk.
    EXPECT_TRUE(terms->profile()->isOffTheRecord());
    EXPECT_FALSE(terms->profile()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));

    hub->helpGuideAction();
    HubBrowserPage* help = page(AccountSettingsVC::Help);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(TestEnvironment::waitFor([help] { return help->message().isEmpty(); }, 30000)) << help->message().toStdString();
    EXPECT_TRUE(help->webView()->isVisible());
    // Opening the manual hides the terms page: the hub shows one of them at a time.
    EXPECT_FALSE(terms->isVisible());
}

TEST_F(HubWebPages, UnreachablePageSaysSoAndTryAgainLoadsItOnceItAnswers)
{
    // Used twice: first as an address that refuses connections, later as the port of the server
    // that answers.
    const quint16 later = closedPort();
    InstallSettings::shared().set(AccountSettingsVC::kPolicyURLKey,
                                  QStringLiteral("http://127.0.0.1:%1/privacy").arg(later));
    LoaderView::shared().showLoader(hub.get(), QStringLiteral("Loading..."));
    hub->privacyPolicyBtnAction();
    HubBrowserPage* privacy = page(AccountSettingsVC::PrivacyPolicy);
    ASSERT_TRUE(TestEnvironment::waitFor([privacy] { return privacy->message().contains(QStringLiteral("could not be loaded")); },
                                         30000))
        << privacy->message().toStdString();
    // The message names the page, so the user can tell which one failed.
    EXPECT_TRUE(privacy->message().startsWith(QStringLiteral("Privacy Policy")));
    EXPECT_TRUE(privacy->retryBtn()->isVisible());
    EXPECT_FALSE(privacy->webView()->isVisible());
    // The loader must come down after a failure as well, or it would go on covering the message
    // and the retry button.
    EXPECT_TRUE(loaderHidden());

    QHttpServer second;
    second.route(QStringLiteral("/privacy"), [] {
        return QHttpServerResponse(QByteArrayLiteral("text/html"), QByteArrayLiteral("<p>Privacy Policy</p>"));
    });
    // It has to be the same port, because the retry loads the address already configured.
    ASSERT_EQ(second.listen(QHostAddress::LocalHost, later), later);
    privacy->retryBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([privacy] { return privacy->message().isEmpty(); }, 30000))
        << privacy->message().toStdString();
    EXPECT_TRUE(pageText(privacy).contains(QStringLiteral("Privacy Policy")));
}

TEST_F(HubWebPages, SilentServerForeignAddressAndNoAddressEachSaySo)
{
    // An installation without an address for the page.
    hub->privacyPolicyBtnAction();
    // Read without waiting: with no address there is nothing to load, so the message is there as
    // soon as the action returns.
    EXPECT_EQ(page(AccountSettingsVC::PrivacyPolicy)->message(),
              QStringLiteral("Privacy Policy is not available in this installation."));

    // Accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Holding the sockets keeps the connections open, so the browser goes on waiting instead of
    // seeing them close. The list is declared after the server on purpose: the sockets are the
    // server's children, and must be deleted here before the server would delete them itself.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            held.emplace_back(socket);
    });
    // Shortens the page's time limit to a twentieth. The fixture restores the scale afterwards.
    Timing::setScale(0.05);
    InstallSettings::shared().set(AccountSettingsVC::kTermsURLKey,
                                  QStringLiteral("http://127.0.0.1:%1/terms").arg(silent.serverPort()));
    hub->termsOfServiceBtnAction();
    HubBrowserPage* terms = page(AccountSettingsVC::TermsOfService);
    EXPECT_TRUE(TestEnvironment::waitFor([terms] { return terms->message().contains(QStringLiteral("too long")); }, 30000))
        << terms->message().toStdString();
    // A silent server may answer later, so trying again is offered, unlike for the address below.
    EXPECT_TRUE(terms->retryBtn()->isVisible());

    // Plain http leaves this machine: never opened, and the page says why.
    InstallSettings::shared().set(AccountSettingsVC::kHelpURLKey, QStringLiteral("http://help.example.org/manual.pdf"));
    hub->helpGuideAction();
    HubBrowserPage* help = page(AccountSettingsVC::Help);
    EXPECT_TRUE(TestEnvironment::waitFor([help] { return help->message().contains(QStringLiteral("not allowed")); }, 30000))
        << help->message().toStdString();
    // The same address would be turned down again, so no retry is offered.
    EXPECT_FALSE(help->retryBtn()->isVisible());
}

} // namespace
