/*
 * Drives the troubleshooting page with fake discovery and connection objects, so no network or
 * camera is involved. Showing the page starts a search. The tests then play the network by handing
 * camera descriptions to the delegate the page registered, and the page's walk tries the collected
 * cameras one after another while writing to the log view. Both fakes write into one shared
 * record, and the tests check its order together with the log text. The walk runs on timers, so
 * the tests shorten the time scale and wait for conditions. Further cases cover the log line
 * format, the file name, the support address and the mail that carries the log.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/TroubleShootConnection.h"
#include "app/TroubleShootDiscovery.h"
#include "app/TroubleShootVC.h"
#include "app/TroubleShootWalk.h"
#include "camera/wifi/UPnPDiscoveryDelegate.h"
#include "core/DebugLog.h"
#include "core/InstallSettings.h"
#include "core/Paths.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "support/TestEnvironment.h"
#include "ui_TroubleShootVC.h"
#include "widgets/AlertDisplay.h"
#include "widgets/FakeAlertDisplay.h"
#include "support/CaseName.h"

using TestEnvironment::waitFor;

namespace {
// Belongs to the test fixture and not to the fakes, because the page takes ownership of both
// fakes. The tests can then read what happened without reaching into the page.
struct Calls {
    QStringList events;
    UPnPDiscoveryDelegate* delegate = nullptr;
};

// Finds nothing by itself. It notes each request and remembers the delegate, through which a test
// later delivers cameras at the moment it chooses.
class FakeDiscovery : public TroubleShootDiscovery {
public:
    explicit FakeDiscovery(Calls& calls) : m_calls(calls) {}
    void setDelegate(UPnPDiscoveryDelegate* d) override { m_calls.delegate = d; }
    bool isDelegate(const UPnPDiscoveryDelegate* d) const override { return m_calls.delegate == d; }
    void clearDevices() override { m_calls.events << QStringLiteral("clear"); }
    void discoverDevices() override { m_calls.events << QStringLiteral("discover"); }
    void stopDiscovery() override { m_calls.events << QStringLiteral("stopDiscovery"); }

private:
    Calls& m_calls;
};

// Records the attempt and reports nothing back, neither success nor failure. A walk that still
// reaches the next camera has therefore moved on by its own timers.
class FakeConnection : public TroubleShootConnection {
public:
    explicit FakeConnection(Calls& calls) : m_calls(calls) {}
    void connectToCamera(const QString& ip, const QString& mac) override
    {
        m_calls.events << QStringLiteral("connect %1 %2").arg(ip, mac);
    }
    void disconnectCamera() override { m_calls.events << QStringLiteral("disconnect"); }

private:
    Calls& m_calls;
};

QVariantMap camera(int n)
{
    return {{"deviceName", QStringLiteral("Cam %1").arg(n)},
            {"deviceIPAddress", QStringLiteral("127.0.0.%1").arg(10 + n)},
            {"deviceUDID", QStringLiteral("uuid:cam-%1").arg(n)},
            {"deviceLocation", QStringLiteral("http://127.0.0.%1:80/Z41K-INFO.xml").arg(10 + n)},
            {"deviceMacAddress", QStringLiteral("AA00000000%1").arg(n, 2, 10, QLatin1Char('0'))}};
}

class TroubleShootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At full scale these durations are 10 s, 5 s and 1 s.
        Timing::setScale(0.01); // summary 100 ms, walk steps 50 ms, refresh 10 ms
        // Needed before a page is shown: with logging off the page starts neither a search nor a
        // walk.
        Preferences::shared().setValue(PreferenceKeys::kIsLoggingEnabled, true);
        page = std::make_unique<TroubleShootVC>(std::make_unique<FakeDiscovery>(calls),
                                                std::make_unique<FakeConnection>(calls));
    }
    void TearDown() override
    {
        // The page goes first. Once it is gone nothing is left that could store a log file name
        // again after the next line removes it.
        page.reset();
        Preferences::shared().removeObjectForKey(PreferenceKeys::kLoggingFileName);
        // The scale is shared by the whole process, so tests that run later need the normal value
        // back.
        Timing::setScale(1.0);
    }

    QStringList connects() const { return calls.events.filter(QStringLiteral("connect ")); }
    TroubleShootWalk* walk() const { return page->walk(); }
    QString logText() const { return page->ui()->logTextview->toPlainText(); }
    // The assertion guards the call through a null delegate. Being inside a helper, it ends just
    // this function: the test is marked as failed but its body carries on.
    void report(const QVariantMap& info) { ASSERT_TRUE(calls.delegate); calls.delegate->wifiDeviceAddedWithDeviceInfo(info); }
    bool walkDone() const { return walk()->startedConnection() || logText().contains(" devices found."); }

    // Declared before the page so that it is destroyed after it. The fakes inside the page hold
    // references to this record.
    Calls calls;
    std::unique_ptr<TroubleShootVC> page;
};
}

// With no camera reported, the search time runs out, the summary counts zero and the walk ends
// without a connection attempt.
TEST_F(TroubleShootTest, NoCameraLogsZeroFoundAndConnectsNothing)
{
    page->show();
    // The whole list is compared, so the order counts: old devices are cleared before the new
    // search begins.
    EXPECT_EQ(calls.events, (QStringList{"clear", "discover"}));
    ASSERT_TRUE(waitFor([&] { return logText().contains("0 devices found."); }));
    // A stopped timer means the walk is over. Without this wait, the empty list of attempts below
    // could just mean that it was read too early.
    ASSERT_TRUE(waitFor([&] { return !walk()->logTimer().isActive(); }));
    EXPECT_TRUE(connects().isEmpty());
    EXPECT_FALSE(walk()->startedConnection());
    // The file is named for the moment the page appeared and lies in Documents.
    const QString name = Preferences::shared().stringForKey(PreferenceKeys::kLoggingFileName);
    // "Velmo.txt" has 9 characters, so chopping them off leaves the time stamp, for example
    // "07-03-2024_09-05-02".
    EXPECT_TRUE(QDateTime::fromString(name.chopped(9), "dd-MM-yyyy_HH-mm-ss").isValid()) << name.toStdString();
    EXPECT_TRUE(name.endsWith("Velmo.txt"));
    EXPECT_EQ(debugLogPath(), QDir(Paths::documents()).filePath(name));
    EXPECT_TRUE(logText().contains("=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*="));
    EXPECT_TRUE(logText().contains("-:Discovering devices:-"));
}

TEST_F(TroubleShootTest, ThreeCamerasAreTriedInTurnWithTheirOwnAddressesAndLateOnesAreIgnored)
{
    // The page has to be shown before the first report, because showing it is what registers the
    // delegate.
    page->show();
    for (int n = 1; n <= 3; ++n)
        report(camera(n));
    report(camera(2)); // the same camera answering the gateway probe too
    // Four reports but three entries: the repeated camera 2 was recognised and dropped.
    ASSERT_EQ(walk()->arrDevices().size(), 3);

    // The first attempt marks the point where the list is closed. A camera reported from here on
    // counts as late.
    ASSERT_TRUE(waitFor([&] { return connects().size() == 1; }));
    report(camera(4)); // answers after the walk began
    ASSERT_TRUE(waitFor([&] { return !walk()->logTimer().isActive(); }));
    EXPECT_EQ(connects(), (QStringList{"connect 127.0.0.11 AA0000000001", "connect 127.0.0.12 AA0000000002",
                                       "connect 127.0.0.13 AA0000000003"}));
    EXPECT_EQ(walk()->arrDevices().size(), 3);
    // The index ends one past the last camera tried, so after cameras 0, 1 and 2 of the list it is
    // 3.
    EXPECT_EQ(walk()->index(), 3);

    ASSERT_TRUE(waitFor([&] { return logText().contains("3 devices found."); }));
    const QString text = logText();
    // The summary comes after the cameras' own lines, even that of the last one.
    EXPECT_LT(text.indexOf("Cam Name:Cam 3"), text.indexOf("3 devices found."));
    EXPECT_FALSE(text.contains("Cam 4"));
    // The duplicate must not be logged a second time either, apart from not being tried twice.
    EXPECT_EQ(text.count("Cam Name:Cam 2"), 1);
}

// Two cameras are reported and the page is hidden after the first attempt, so there is still work
// left that the hiding has to cancel.
TEST_F(TroubleShootTest, LeavingThePageStopsTheWalkAndLogging)
{
    page->show();
    report(camera(1));
    report(camera(2));
    ASSERT_TRUE(waitFor([&] { return connects().size() == 1; }));
    page->hide();

    EXPECT_FALSE(walk()->isRunning());
    EXPECT_FALSE(walk()->startedConnection());
    // Hiding the page switches the stored logging preference off too, so a later visit has to
    // switch it on again.
    EXPECT_FALSE(Preferences::shared().boolForKey(PreferenceKeys::kIsLoggingEnabled));
    EXPECT_TRUE(calls.events.contains("disconnect"));
    EXPECT_TRUE(calls.events.contains("stopDiscovery"));
    // With the delegate withdrawn, a camera that answers late can no longer reach the hidden page.
    EXPECT_EQ(calls.delegate, nullptr);
    // 200 ms is four walk steps of 50 ms at this scale, enough for the second camera to be tried
    // if a timer were still running.
    QTest::qWait(200);
    EXPECT_EQ(connects().size(), 1);
}

TEST_F(TroubleShootTest, ComingBackStartsANewFileAndWalkFromTheFirstCamera)
{
    page->show();
    report(camera(1));
    report(camera(2));
    // Waiting for both attempts brings the first walk to the end of its list, so a leftover list
    // or index would show up in the second visit.
    ASSERT_TRUE(waitFor([&] { return connects().size() == 2; }));
    const QString firstFile = Preferences::shared().stringForKey(PreferenceKeys::kLoggingFileName);
    page->hide();
    QTest::qWait(1100); // the next file gets a name of its own second

    // The hide above switched logging off. Without this line the second visit would do nothing.
    Preferences::shared().setValue(PreferenceKeys::kIsLoggingEnabled, true);
    // Empties the record so that the attempts counted below belong to the second visit alone.
    calls.events.clear();
    page->show();
    EXPECT_NE(Preferences::shared().stringForKey(PreferenceKeys::kLoggingFileName), firstFile);
    // The log file of the earlier visit is no longer in Documents once the page is back.
    EXPECT_FALSE(QFile::exists(QDir(Paths::documents()).filePath(firstFile)));
    report(camera(3));
    ASSERT_TRUE(waitFor([&] { return connects().size() == 1; }));
    // Camera 3 comes first and cameras 1 and 2 are not tried again, so both the list and the
    // position in it were reset.
    EXPECT_EQ(connects().first(), "connect 127.0.0.13 AA0000000003");
}

TEST_F(TroubleShootTest, WithLoggingOffThePageIsInertAndLeavingWithoutAConnectionIsFine)
{
    // The page was already built with logging on, so this also shows that the preference is read
    // when the page appears and not when it is created.
    Preferences::shared().setValue(PreferenceKeys::kIsLoggingEnabled, false);
    page->show();
    EXPECT_TRUE(calls.events.isEmpty());
    EXPECT_FALSE(walk()->isRunning());
    EXPECT_EQ(calls.delegate, nullptr);
    // Nothing was started, so hiding has no walk or connection to end and must cope with that.
    page->hide();
    EXPECT_TRUE(page->ui()->logTextview->isReadOnly());
}

// Checks two static functions, so it needs neither a page nor the fixture.
TEST(TroubleShootLog, DeviceLinesKeepTheirShape)
{
    QVariantMap info = camera(1);
    EXPECT_EQ(TroubleShootWalk::deviceLogText(info),
              "\n Cam Name:Cam 1 \n Cam IP address: 127.0.0.11 \n Cam udn:uuid:cam-1 \n Cam Location:"
              "http://127.0.0.11:80/Z41K-INFO.xml \n");
    // What the camera left out reads as words on the page, never as a programmer's "nil" or "Optional(…)".
    info.remove("deviceLocation");
    // A null string is the second way a value can be missing. It must read the same as the key
    // removed above.
    info.insert("deviceName", QString());
    EXPECT_EQ(TroubleShootWalk::deviceLogText(info),
              "\n Cam Name:(not reported) \n Cam IP address: 127.0.0.11 \n Cam udn:uuid:cam-1 \n Cam Location:"
              "(not reported) \n");
    // Day, month, hour, minute and second are padded to two digits, so 7 March 2024 at 9:05:02
    // starts with "07-03-2024_09-05-02".
    EXPECT_EQ(TroubleShootWalk::logFileNameFor(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2))),
              "07-03-2024_09-05-02Velmo.txt");
}

namespace {
struct MailCase {
    const char* configured;
    const char* expectedRecipient; // empty: none given to the composer
};
class SupportAddress : public ::testing::TestWithParam<MailCase> {};
}

TEST_P(SupportAddress, OnlyAPlainAddressReachesTheComposer)
{
    // The address comes from the installation settings, where this puts an override for one row.
    // The check that follows does not end the test when it fails, so the override is cleared in
    // either case.
    InstallSettings::shared().set("support/email", QString::fromUtf8(GetParam().configured));
    EXPECT_EQ(TroubleShootVC::supportAddress(), QString::fromUtf8(GetParam().expectedRecipient));
    InstallSettings::shared().clearOverrides();
}

INSTANTIATE_TEST_SUITE_P(Mail, SupportAddress, ::testing::Values(
    MailCase{"support@velmo.example", "support@velmo.example"},
    MailCase{"  help.desk+logs@velmo.example ", "help.desk+logs@velmo.example"},
    MailCase{"", ""},
    MailCase{"--utf8@velmo.example", ""},          // would read as an option
    MailCase{"a b@velmo.example", ""},
    MailCase{"x@velmo.example;rm -rf ~", ""},
    MailCase{"mailto:x@velmo.example?attach=/etc/passwd", ""}),
                         CaseName::by([](const MailCase& c) { return c.configured; }));

TEST_F(TroubleShootTest, SendComposesAMailWithTheLogAttached)
{
    QString program;
    QStringList arguments;
    // Takes the place of starting a real mail program: it keeps the command in the two locals
    // above and returns true as if the start had worked.
    TroubleShootVC::setMailComposer([&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return true;
    });
    FakeAlertDisplay alerts;
    // One scripted answer, for the one alert expected when there is no log.
    alerts.script({0});
    AlertDisplay::setShared(&alerts);

    // No log yet: the user is told, nothing is composed.
    Preferences::shared().setValue(PreferenceKeys::kLoggingFileName, "01-01-2020_00-00-00Qorx.txt");
    // The name stored above belongs to no log file and the page has not been shown yet, so there
    // is nothing to attach.
    QTest::mouseClick(page->ui()->sendMailBtn, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return alerts.shown.size() == 1; }));
    EXPECT_TRUE(program.isEmpty());

    InstallSettings::shared().set("support/email", QStringLiteral("support@velmo.example"));
    page->show();
    // Showing the page starts a new log, and the path of that log becomes the attachment.
    ASSERT_TRUE(waitFor([&] { return !debugLogPath().isEmpty(); }));
    QTest::mouseClick(page->ui()->sendMailBtn, Qt::LeftButton);
    EXPECT_EQ(program, "xdg-email");
    // The recipient stands last, after the options and their values. It is the address configured
    // above.
    EXPECT_EQ(arguments, (QStringList{"--attach", debugLogPath(), "--subject", "Troubleshoot Log", "--body",
                                      "PFA Troubleshoot Log file", "support@velmo.example"}));

    // The composer and the alert display are shared by the process and refer to locals of this
    // test, so both are put back before those locals go out of scope.
    TroubleShootVC::setMailComposer({});
    AlertDisplay::setShared(nullptr);
    InstallSettings::shared().clearOverrides();
}
