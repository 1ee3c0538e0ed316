/*
 * Runs the Wi-Fi discovery client against a mocked NetworkManager and checks how it scans, joins
 * and reads the joined network. A test puts access points on the mock, builds a client on the
 * mock's bus and then compares the client's answers, the open-network flags and the mock's call
 * log. Requests that take a handler answer later through the event loop, so their tests wait with
 * TestEnvironment::waitFor(); the forms without a handler return their answer directly. The
 * open-network flags live outside the client and outlast a test, which is why the fixture clears
 * them first.
 */
#include <gtest/gtest.h>

#include "NetworkManagerMock.h"
#include "support/TestEnvironment.h"
#include "camera/wifi/WifiListDiscovery.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Gives a test a running mock with one Wi-Fi device, wlan0, and no access points yet. A fatal
// failure in SetUp() makes GoogleTest skip the test body, so a test can rely on the mock being
// ready and m_device being set.
class WifiListDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_mock.ready()) << "the NetworkManager mock did not start";
        m_device = m_mock.addWiFiDevice(QStringLiteral("wlan0"), QStringLiteral("wlan0"));
        ASSERT_FALSE(m_device.isEmpty());
        // Both flags are reached through functions that return references, so a value left by one
        // test would still be there in the next. Several tests expect false because nothing has
        // recorded an open network yet.
        isOpenNetwork() = false;
        previousIsOpenNetwork() = false;
    }

    // Puts one access point on the fixture's device. The name identifies the access point on the
    // mock and the ssid is what a scan reports, so several names can share one ssid. An ASSERT in
    // here leaves only this helper; the calling test runs on with the failure recorded.
    void addNetwork(const QString& name, const QString& ssid, uchar strength, uint security)
    {
        // Counts on across the tests of one run, so no two access points share a hardware address.
        // The number is padded to two digits: the first call gives 00:11:22:33:44:01 and the
        // twelfth ends in 12. Up to 99 calls the last part stays two digits long.
        static int serial = 0;
        ASSERT_FALSE(m_mock
                         .addAccessPoint(m_device, name, ssid,
                                         QStringLiteral("00:11:22:33:44:%1").arg(++serial, 2, 10, QLatin1Char('0')),
                                         strength, security)
                         .isEmpty());
    }

    std::unique_ptr<WifiListDiscovery> discovery() { return WifiListDiscovery::create(m_mock.bus()); }

    // Turns a scan into names that can be compared in one go. A network without an ssid becomes an
    // empty string instead of being left out, so an unnamed network that slipped through a scan
    // would still break the comparison.
    static QStringList names(const QList<WifiAccessPoint>& networks)
    {
        QStringList result;
        for (const WifiAccessPoint& network : networks)
            result.append(network.ssid.value_or(QString()));
        // Sorting makes the comparison independent of the scan's order. It is case-sensitive, so
        // "School" comes before "school".
        result.sort();
        return result;
    }

    // Being a fixture member, the mock outlives the clients that the test bodies create on its
    // bus.
    NetworkManagerMock m_mock;
    QString m_device;
};

// Without a Wi-Fi device the client answers every request with nothing, and a join still completes.
TEST_F(WifiListDiscoveryTest, NoWifiDeviceMeansNoNetworks)
{
    // The fixture's own mock already has wlan0, so a second mock without a device is needed here.
    NetworkManagerMock empty;
    ASSERT_TRUE(empty.ready());
    auto client = WifiListDiscovery::create(empty.bus());
    ASSERT_NE(client, nullptr);
    // The outer optional tells whether the handler has run, the inner one is its answer. A plain
    // optional could not tell "not answered yet" from "answered: no network".
    std::optional<std::optional<QString>> ssid;
    std::optional<QList<WifiAccessPoint>> networks;
    bool joined = false;
    client->fetchCurrentSSID([&ssid](std::optional<QString> answer) { ssid = answer; });
    client->scannedNetworkNames([&networks](QList<WifiAccessPoint> answer) { networks = answer; });
    client->connnectToSelectedNetwork(QStringLiteral("Home"), QStringLiteral("pass"), [&joined] { joined = true; });
    // Only the outer optionals are tested here, so an answer of "no network" also ends the wait.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return ssid && networks && joined; }));
    EXPECT_EQ(*ssid, std::nullopt);
    EXPECT_TRUE(networks->isEmpty());
    EXPECT_FALSE(client->selectedNetwork().ssid.has_value());
    EXPECT_EQ(client->fetchCurrentBSSID(), std::nullopt);
    EXPECT_TRUE(client->interfacesNames().isEmpty());
}

// NetworkManager that does not answer yet (a stopped service) holds up neither the first shared() nor the requests
// made before its answer: they wait off the main thread and are answered, in order, once it answers.
TEST_F(WifiListDiscoveryTest, TheFirstSharedClientAsksNothingOnTheCallersThread)
{
    addNetwork(QStringLiteral("a"), QStringLiteral("Cafe"), 50, NetworkManagerMock::kOpen);
    addNetwork(QStringLiteral("b"), QStringLiteral("Home"), 50, NetworkManagerMock::kPsk);
    // The network is joined before the mock is paused, so the delayed reads have a definite
    // answer, Cafe, to find.
    m_mock.join(m_device, QStringLiteral("Cafe"));
    // The bus has to be set before shared() is called, so that the shared client talks to the
    // mock.
    WifiListDiscovery::setSharedBus(m_mock.bus());
    m_mock.pause();

    WifiListDiscovery* client = WifiListDiscovery::shared();
    ASSERT_NE(client, nullptr);
    // Reads of the joined network and the Wi-Fi queue's scans and joins each keep their own order.
    QStringList reads;
    QStringList scansAndJoins;
    client->refreshCurrentSSID([&reads](std::optional<QString> ssid) {
        reads.append(QStringLiteral("ssid ") + ssid.value_or(QStringLiteral("none")));
    });
    // The address depends on how many access points were added earlier in the run, so the entry
    // records only whether there was one.
    client->fetchCurrentBSSID([&reads](std::optional<QString> bssid) {
        reads.append(QStringLiteral("bssid ") + (bssid ? QStringLiteral("known") : QStringLiteral("none")));
    });
    client->scannedNetworkNames([&scansAndJoins](const QList<WifiAccessPoint>& networks) {
        scansAndJoins.append(QStringLiteral("scan ") + names(networks).join(QLatin1Char(',')));
    });
    client->connnectToSelectedNetwork(QStringLiteral("Home"), QStringLiteral("s3cret-pass"),
                                      [&scansAndJoins] { scansAndJoins.append(QStringLiteral("joined")); });
    // One turn of the loop delivers any answer that is already posted. If the lists are still
    // empty after it, nothing has been answered while the mock is paused.
    QCoreApplication::processEvents();
    EXPECT_TRUE(reads.isEmpty() && scansAndJoins.isEmpty());
    // While the mock is paused this returns an empty list at once instead of waiting for the
    // device names.
    EXPECT_TRUE(client->interfacesNames().isEmpty());

    m_mock.resume();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return reads.size() == 2 && scansAndJoins.size() == 2; }, 20000))
        << (reads + scansAndJoins).join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(reads, (QStringList{QStringLiteral("ssid Cafe"), QStringLiteral("bssid known")}));
    EXPECT_EQ(scansAndJoins, (QStringList{QStringLiteral("scan Cafe,Home"), QStringLiteral("joined")}));
    // The true value is Cafe's, recorded by refreshCurrentSSID(). It still stands after the join
    // of Home, which is a kPsk network.
    EXPECT_TRUE(isOpenNetwork());
    EXPECT_EQ(client->interfacesNames(), QStringList{QStringLiteral("wlan0")});
    EXPECT_EQ(client->selectedNetwork().ssid, QStringLiteral("Home"));
    // The shared client uses the bus of this test's mock, so it must go before the fixture
    // destroys that mock.
    WifiListDiscovery::resetShared();
}

// Eight access points shrink to three networks. The three called School merge into one with
// strength 90, Staff and Mixed go because both allow enterprise security, the unnamed one goes,
// and "school" stays apart from "School" because names are compared with their case.
TEST_F(WifiListDiscoveryTest, ScanKeepsTheStrongestAccessPointOfEachPersonalOrOpenNetwork)
{
    addNetwork(QStringLiteral("a1"), QStringLiteral("School"), 40, NetworkManagerMock::kPsk);
    addNetwork(QStringLiteral("a2"), QStringLiteral("School"), 90, NetworkManagerMock::kPsk);
    addNetwork(QStringLiteral("a3"), QStringLiteral("School"), 60, NetworkManagerMock::kPsk);
    addNetwork(QStringLiteral("b"), QStringLiteral("Cafe"), 30, NetworkManagerMock::kOpen);
    // The dropped networks are strong on purpose: 99, 99 and 80 against 30 for Cafe and 10 for
    // "school", which are kept. Weakness therefore cannot be why they are missing.
    addNetwork(QStringLiteral("c"), QStringLiteral("Staff"), 99, NetworkManagerMock::kEnterprise);
    addNetwork(QStringLiteral("d"), QStringLiteral("Mixed"), 99, NetworkManagerMock::kPskAndEnterprise);
    addNetwork(QStringLiteral("e"), QString(), 80, NetworkManagerMock::kOpen);
    addNetwork(QStringLiteral("f"), QStringLiteral("school"), 10, NetworkManagerMock::kPsk);

    auto client = discovery();
    ASSERT_NE(client, nullptr);
    // The interface names are filled in after create() has returned, so the test waits for them
    // before comparing.
    EXPECT_TRUE(TestEnvironment::waitFor([&client] { return !client->interfacesNames().isEmpty(); }));
    EXPECT_EQ(client->interfacesNames(), QStringList{QStringLiteral("wlan0")});
    const QList<WifiAccessPoint> networks = client->findNetworks();
    EXPECT_EQ(names(networks), (QStringList{QStringLiteral("Cafe"), QStringLiteral("School"), QStringLiteral("school")}));
    const auto school = std::find_if(networks.begin(), networks.end(),
                                     [](const WifiAccessPoint& n) { return n.ssid == QStringLiteral("School"); });
    ASSERT_NE(school, networks.end());
    // rssiValue carries the mock's strength number unchanged. The 90 was added between 40 and 60,
    // so keeping the first or the last access point seen would fail here.
    EXPECT_EQ(school->rssiValue, 90);
}

// A mark counts in upper or lower case and anywhere in the name: "my-qorxtk5w" is left out.
// "QorxTk4" lacks the final W, so it is no camera mark and the network stays on offer.
TEST_F(WifiListDiscoveryTest, CameraAccessPointsAreNotOfferedInAnyCase)
{
    addNetwork(QStringLiteral("a"), QStringLiteral("Home"), 50, NetworkManagerMock::kPsk);
    addNetwork(QStringLiteral("b"), QStringLiteral("QorxTk4W_12AB"), 50, NetworkManagerMock::kPsk);
    addNetwork(QStringLiteral("c"), QStringLiteral("my-qorxtk5w"), 50, NetworkManagerMock::kOpen);
    addNetwork(QStringLiteral("d"), QStringLiteral("QorxTk4"), 50, NetworkManagerMock::kOpen);
    auto client = discovery();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(names(client->scannedNetworkNames()), (QStringList{QStringLiteral("Home"), QStringLiteral("QorxTk4")}));
}

// The camera grid's scan: only the cameras' own networks, one per name, strongest first; and whether there was a
// Wi-Fi device to scan with at all.
TEST_F(WifiListDiscoveryTest, TheCameraNetworksOfAScanAreTheOnesWithACamerasMark)
{
    addNetwork(QStringLiteral("a"), QStringLiteral("Home"), 50, NetworkManagerMock::kPsk);
    addNetwork(QStringLiteral("b"), QStringLiteral("QorxTk4W-A1B2C3"), 40, NetworkManagerMock::kPsk);
    addNetwork(QStringLiteral("c"), QStringLiteral("my-qorxtk5w-0F0F0F"), 70, NetworkManagerMock::kOpen);
    // Same name as the access point of strength 40, so it must not add a second entry to the
    // result.
    addNetwork(QStringLiteral("d"), QStringLiteral("QorxTk4W-A1B2C3"), 20, NetworkManagerMock::kPsk);
    // The strongest network of the scan, but without a full mark it must not appear.
    addNetwork(QStringLiteral("e"), QStringLiteral("QorxTk4"), 90, NetworkManagerMock::kOpen);
    NetworkManagerMock empty;
    ASSERT_TRUE(empty.ready());
    const auto withDevice = discovery();
    const auto withoutDevice = WifiListDiscovery::create(empty.bus());
    // deviceFound separates the two reasons for an empty list: no camera nearby, or no Wi-Fi
    // device to look with.
    std::optional<WifiListDiscovery::CameraAccessPoints> found, none;
    withDevice->cameraAccessPoints([&found](const WifiListDiscovery::CameraAccessPoints& f) { found = f; });
    withoutDevice->cameraAccessPoints([&none](const WifiListDiscovery::CameraAccessPoints& f) { none = f; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return found && none; }, 20000));
    EXPECT_TRUE(found->deviceFound);
    // These names are not sorted by the test, so the order is the client's own: strength 70 comes
    // before 40.
    EXPECT_EQ(found->names, (QStringList{QStringLiteral("my-qorxtk5w-0F0F0F"), QStringLiteral("QorxTk4W-A1B2C3")}));
    EXPECT_FALSE(none->deviceFound);
    EXPECT_TRUE(none->names.isEmpty());
}

// Going back to the network the computer was on uses that network's saved settings as they stand: its stored
// password is never replaced (there is none to type), and nothing happens once the computer has left the network
// it was to leave.
TEST_F(WifiListDiscoveryTest, RejoinsASavedNetworkWithoutTouchingItsPassword)
{
    addNetwork(QStringLiteral("h"), QStringLiteral("Home"), 50, NetworkManagerMock::kPsk);
    addNetwork(QStringLiteral("c"), QStringLiteral("QorxTk4W-A1B2C3"), 60, NetworkManagerMock::kPsk);
    m_mock.join(m_device, QStringLiteral("Home"));
    auto client = discovery();
    int completions = 0;
    client->connnectToSelectedNetwork(QStringLiteral("QorxTk4W-A1B2C3"), QStringLiteral("camerapass"),
                                      [&] { ++completions; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return completions == 1; }, 20000));
    ASSERT_EQ(client->fetchCurrentSSID(), QStringLiteral("QorxTk4W-A1B2C3"));
    // Remembers how long the log is now, because the join above writes calls of its own that the
    // checks below must not see.
    const qsizetype before = m_mock.callLog().size();

    struct Case {
        const char* leaving;
        bool joined;
    };
    // The order matters, as each case starts from the state the last one left. The computer is on
    // the camera's network, so leaving "Elsewhere" does not match and nothing happens. Leaving the
    // camera's network then joins Home. The same request again is refused because the computer is
    // already on Home.
    for (const Case& c : {Case{"Elsewhere", false}, Case{"QorxTk4W-A1B2C3", true}, Case{"QorxTk4W-A1B2C3", false}}) {
        SCOPED_TRACE(c.leaving);
        std::optional<bool> joined;
        client->rejoinSavedNetwork(QStringLiteral("Home"), QString::fromLatin1(c.leaving),
                                   [&joined](bool ok) { joined = ok; });
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return joined.has_value(); }, 20000));
        EXPECT_EQ(*joined, c.joined);
    }
    EXPECT_EQ(client->fetchCurrentSSID(), QStringLiteral("Home"));
    const QString calls = m_mock.callLog().mid(before);
    // The text "ActivateConnection" is also part of "AddAndActivateConnection". Only together with
    // the last check of this group does it prove that an existing profile was activated.
    EXPECT_TRUE(calls.contains(QStringLiteral("ActivateConnection"))) << calls.toStdString();
    EXPECT_FALSE(calls.contains(QStringLiteral("Update"))) << calls.toStdString();
    EXPECT_FALSE(calls.contains(QStringLiteral("AddAndActivateConnection"))) << calls.toStdString();

    std::optional<bool> unsaved;
    // No profile and no access point has this name, so the request has to report false instead of
    // leaving its handler waiting.
    client->rejoinSavedNetwork(QStringLiteral("Never joined"), QString(), [&unsaved](bool ok) { unsaved = ok; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return unsaved.has_value(); }, 20000));
    EXPECT_FALSE(*unsaved);
}

TEST_F(WifiListDiscoveryTest, CurrentNetworkNameBssidAndOpenFlags)
{
    addNetwork(QStringLiteral("a"), QStringLiteral("Cafe"), 50, NetworkManagerMock::kOpen);
    addNetwork(QStringLiteral("b"), QStringLiteral("Home"), 50, NetworkManagerMock::kPsk);
    auto client = discovery();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->fetchCurrentSSID(), std::nullopt);
    EXPECT_EQ(client->fetchCurrentBSSID(), std::nullopt);

    m_mock.join(m_device, QStringLiteral("Cafe"));
    // This form of the read also records the flags. For Cafe it sets isOpenNetwork() to true.
    EXPECT_EQ(client->fetchCurrentSSID(), QStringLiteral("Cafe"));
    EXPECT_TRUE(client->fetchCurrentBSSID().has_value());
    EXPECT_TRUE(isOpenNetwork());

    m_mock.join(m_device, QStringLiteral("Home"));
    // Reading Home moves Cafe's true into previousIsOpenNetwork() and records false for Home, so
    // the two flags now describe the last two networks read.
    EXPECT_EQ(client->fetchCurrentSSID(), QStringLiteral("Home"));
    EXPECT_TRUE(previousIsOpenNetwork());
    EXPECT_FALSE(isOpenNetwork());
}

// The watching screens read the joined network off the main thread; the read leaves the picked network's flag.
TEST_F(WifiListDiscoveryTest, ReadingTheJoinedNetworkLaterKeepsTheOpenFlags)
{
    addNetwork(QStringLiteral("a"), QStringLiteral("Cafe"), 50, NetworkManagerMock::kOpen);
    auto client = discovery();
    ASSERT_NE(client, nullptr);
    // Reads the name through the handler form and waits for it. The result is nullopt when no
    // network is joined and "no answer" when the wait runs out, so a missing answer cannot pass
    // for a missing network.
    const auto readLater = [&client] {
        std::optional<std::optional<QString>> answer;
        client->fetchCurrentSSID([&answer](std::optional<QString> ssid) { answer = ssid; });
        EXPECT_FALSE(answer.has_value()) << "answered before the read ran";
        TestEnvironment::waitFor([&answer] { return answer.has_value(); });
        return answer.value_or(QStringLiteral("no answer"));
    };
    EXPECT_EQ(readLater(), std::nullopt);
    m_mock.join(m_device, QStringLiteral("Cafe"));
    EXPECT_EQ(readLater(), QStringLiteral("Cafe"));
    // Cafe is open, yet the flag keeps the false from SetUp(). That is the difference from
    // refreshCurrentSSID() and from the form without a handler.
    EXPECT_FALSE(isOpenNetwork());
    EXPECT_FALSE(previousIsOpenNetwork());
}

// The grid's read: off the main thread too, but it records whether the network the computer is on is open.
TEST_F(WifiListDiscoveryTest, TheGridsReadOfTheJoinedNetworkRecordsItsOpenFlag)
{
    addNetwork(QStringLiteral("a"), QStringLiteral("Cafe"), 50, NetworkManagerMock::kOpen);
    auto client = discovery();
    ASSERT_NE(client, nullptr);
    m_mock.join(m_device, QStringLiteral("Cafe"));
    std::optional<std::optional<QString>> answer;
    client->refreshCurrentSSID([&answer](std::optional<QString> ssid) { answer = ssid; });
    EXPECT_FALSE(answer.has_value()) << "answered before the read ran";
    ASSERT_TRUE(TestEnvironment::waitFor([&answer] { return answer.has_value(); }));
    EXPECT_EQ(*answer, QStringLiteral("Cafe"));
    EXPECT_TRUE(isOpenNetwork());
    EXPECT_FALSE(previousIsOpenNetwork());
}

TEST_F(WifiListDiscoveryTest, JoinsTheNamedNetworkWithItsPassword)
{
    addNetwork(QStringLiteral("a"), QStringLiteral("Home"), 50, NetworkManagerMock::kPsk);
    auto client = discovery();
    ASSERT_NE(client, nullptr);
    int completions = 0;
    client->connnectToSelectedNetwork(QStringLiteral("Home"), QStringLiteral("s3cret-pass"), [&] { ++completions; });
    // The join runs off the main thread; the handler comes back to it.
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return completions == 1; }));
    EXPECT_EQ(client->selectedNetwork().ssid, QStringLiteral("Home"));
    EXPECT_EQ(client->fetchCurrentSSID(), QStringLiteral("Home"));
    // Kept whole, because its length marks where the calls of the second join begin.
    const QString calls = m_mock.callLog();
    EXPECT_TRUE(calls.contains(QStringLiteral("AddAndActivateConnection"))) << calls.toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("wpa-psk")));
    EXPECT_TRUE(calls.contains(QStringLiteral("s3cret-pass")));

    // Joining again updates that profile with the password typed now instead of adding another one.
    client->connnectToSelectedNetwork(QStringLiteral("Home"), QStringLiteral("new-pass"), [&] { ++completions; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return completions == 2; }));
    const QString again = m_mock.callLog().mid(calls.size());
    EXPECT_FALSE(again.contains(QStringLiteral("AddAndActivateConnection"))) << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("Update"))) << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("new-pass")));
    // Since "AddAndActivateConnection" was ruled out above, this match can only be a plain
    // activation of the saved profile.
    EXPECT_TRUE(again.contains(QStringLiteral("ActivateConnection")));
}

TEST_F(WifiListDiscoveryTest, AnUnknownNameRetriesThePreviousNetworkAndStillCompletes)
{
    addNetwork(QStringLiteral("a"), QStringLiteral("Cafe"), 50, NetworkManagerMock::kOpen);
    auto client = discovery();
    ASSERT_NE(client, nullptr);
    int completions = 0;
    // Before any join there is no network to fall back on: the join fails, the handler still runs.
    client->connnectToSelectedNetwork(QStringLiteral("Nowhere"), QString(), [&] { ++completions; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return completions == 1; }));
    EXPECT_FALSE(client->selectedNetwork().ssid.has_value());

    client->connnectToSelectedNetwork(QStringLiteral("Cafe"), QString(), [&] { ++completions; });
    // Requested without waiting for Cafe, so it also shows that joins run one after the other. The
    // unknown name fails once Cafe is joined, and the client falls back to Cafe.
    client->connnectToSelectedNetwork(QStringLiteral("Nowhere"), QString(), [&] { ++completions; });
    // One completion from the first attempt and two from the pair above: a failed join counts just
    // like a successful one.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return completions == 3; }));
    EXPECT_EQ(client->selectedNetwork().ssid, QStringLiteral("Cafe"));
    EXPECT_EQ(client->fetchCurrentSSID(), QStringLiteral("Cafe"));
}

}
