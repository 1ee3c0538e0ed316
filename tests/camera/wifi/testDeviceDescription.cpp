/*
 * Checks how a camera's XML description becomes device information, from parsing alone up to
 * requests over HTTP. The first tests feed text straight to the parser, the reading rules, the
 * model record and the URL builder. The later ones share a fixture that runs a simulated camera on
 * a loopback address and points the data provider at its port through the shared install settings.
 * Requests answer through callbacks, so each test waits for a flag before it looks at the result.
 */
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include "ParamName.h"

#include "camera/wifi/CamModel.h"
#include "camera/wifi/CameraDataProvider.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/UUEncodeLogic.h"
#include "core/InstallSettings.h"
#include "sim/CameraSimulator.h"
#include "support/TestEnvironment.h"

namespace {
// Builds a complete description around the two parts the tests vary. The UDN carries "uuid:" twice
// on purpose: the parser keeps it as written, while the device information must show abc-def. Both
// values go into one arg call, so a percent sign in the first is not taken for a placeholder by
// the second.
QByteArray description(const QString& modelDescription, const char* extra = "")
{
    return QStringLiteral("<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
                          "<manufacturer>Qorx</manufacturer><modelName>Z41K</modelName>"
                          "<UDN>uuid:abc-uuid:def</UDN><fwversion>2.1</fwversion>%1"
                          "<modelDescription>%2</modelDescription></device></root>")
        .arg(QString::fromLatin1(extra), modelDescription)
        .toUtf8();
}
}

TEST(DeviceDescriptionReader, ReadsTheElementsUnderRootDevice)
{
    const DeviceDescription d = DeviceDescription::read(description(QStringLiteral("a:b:c:d:e:f:g:h"), "<usePasscode>1</usePasscode>"));
    ASSERT_TRUE(d.isDescription);
    EXPECT_EQ(d.manufacturer, QStringLiteral("Qorx"));
    EXPECT_EQ(d.udn, QStringLiteral("uuid:abc-uuid:def"));
    EXPECT_EQ(d.usePasscode, QStringLiteral("1"));
    EXPECT_EQ(d.modelDescription, QStringLiteral("a:b:c:d:e:f:g:h"));
}

TEST(DeviceDescriptionReader, RefusesWhatIsNotADescription)
{
    // Besides other markup, plain text and an empty body, the list holds XML that is cut off
    // before its root closes and two documents with a DOCTYPE. One of those nests entities that
    // multiply when expanded, the other names a local file; both must be refused.
    const char* bodies[] = {
        "<html><body>router</body></html>",
        "not xml at all",
        "",
        "<root><other/></root>",
        "<root><device><manufacturer>x</manufacturer></device>", // unterminated
        "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
        "<root><device><manufacturer>&b;</manufacturer></device></root>",
        "<?xml version=\"1.0\"?><!DOCTYPE root SYSTEM \"file:///etc/passwd\"><root><device/></root>",
    };
    for (const char* body : bodies)
        EXPECT_FALSE(DeviceDescription::read(body).isDescription) << body;
}

// One description body with the reading applied to it and the outcome expected. expectedSubset
// lists only the keys that matter to the case; a null QVariant there means the key must be absent,
// not merely empty.
struct ReadingCase {
    const char* name;
    QByteArray body;
    CameraDataProvider::Reading reading;
    bool success;
    DeviceRequestError::Kind error;
    QVariantMap expectedSubset;
};
class Readings : public ::testing::TestWithParam<ReadingCase> {};
TEST_P(Readings, FollowTheRules)
{
    const ReadingCase& c = GetParam();
    const DeviceInfoResult r = CameraDataProvider::readDeviceInfo(DeviceDescription::read(c.body), {}, c.reading,
                                                                  {QStringLiteral("10.0.0.5")});
    EXPECT_EQ(r.success, c.success) << c.name;
    EXPECT_EQ(r.error.kind, c.error) << c.name;
    for (auto it = c.expectedSubset.begin(); it != c.expectedSubset.end(); ++it) {
        if (it.value().isNull())
            EXPECT_FALSE(r.deviceInfo.contains(it.key())) << c.name << " " << it.key().toStdString();
        else
            EXPECT_EQ(r.deviceInfo.value(it.key()), it.value()) << c.name << " " << it.key().toStdString();
    }
}
using R = CameraDataProvider::Reading;
using K = DeviceRequestError::Kind;
// The name travels encoded in the first field, and the reading must decode it back to "Room 5".
// Cases that write a plain "n" there do not check the name.
const QString kName = UUEncodeLogic().encodeString(QStringLiteral("Room 5"));
// Counting the colon-separated fields from 0, the MAC address is field 2, the holder's address
// field 5 and the BSSID field 7. In Room 5:1:MAC:3:4::6:BSSID field 5 is empty, so nobody holds
// the camera and deviceIsOccupied is "0". With seven fields the reading fails. A description
// without any modelDescription passes under Full, only leaving the name out, but fails under
// Chained.
INSTANTIATE_TEST_SUITE_P(
    Cases, Readings,
    ::testing::Values(
        ReadingCase{"eight fields", description(kName + QStringLiteral(":1:MAC:3:4::6:BSSID")), R::FullWithOccupancy, true,
                    K::None,
                    {{"deviceName", "Room 5"}, {"deviceMacAddress", "MAC"}, {"deviceBSSID", "BSSID"},
                     {"deviceIsOccupied", "0"}, {"deviceUDID", "abc-def"}, {"deviceModelName", "Z41K"}}},
        ReadingCase{"seven fields", description(QStringLiteral("n:1:2:3:4:5:6")), R::Full, false, K::TooFewFields, {}},
        ReadingCase{"held by us", description(QStringLiteral("n:1:m:3:4:10.0.0.5:6:b")), R::Chained, true, K::None,
                    {{"deviceIsOccupied", "0"}}},
        ReadingCase{"held by another", description(QStringLiteral("n:1:m:3:4:10.0.0.9:6:b")), R::FullWithOccupancy,
                    true, K::None, {{"deviceIsOccupied", "1"}}},
        ReadingCase{"camera info reads no occupancy", description(QStringLiteral("n:1:m:3:4:10.0.0.9:6:b")), R::Full,
                    true, K::None, {{"deviceIsOccupied", QVariant()}}},
        ReadingCase{"no modelDescription", "<root><device><manufacturer>Q</manufacturer></device></root>", R::Full,
                    true, K::None, {{"deviceManufacturer", "Q"}, {"deviceName", QVariant()}}},
        ReadingCase{"gateway without modelDescription", "<root><device><manufacturer>Q</manufacturer><UDN>u</UDN>"
                                                        "<fwversion>1</fwversion></device></root>",
                    R::Chained, false, K::MissingElements, {}},
        ReadingCase{"html", "<html></html>", R::Full, false, K::NotADescription, {}}),
    ParamName());

// An empty dictionary must give the same record as the default constructor, and a missing key,
// here the MAC address, leaves its field empty.
TEST(CamModelRecord, FilledFromTheDictionary)
{
    EXPECT_EQ(CamModel(QVariantMap{}), CamModel());
    const CamModel m(QVariantMap{{"deviceName", "A"}, {"deviceIPAddress", "1.2.3.4"}, {"deviceUDID", "u"},
                                 {"deviceFirmwareVersion", "9"}, {"deviceIsOccupied", "1"}});
    EXPECT_EQ(m.cameraName, QStringLiteral("A"));
    EXPECT_EQ(m.cameraIPAddress, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(m.cameraUdn, QStringLiteral("u"));
    EXPECT_EQ(m.cameraFwVer, QStringLiteral("9"));
    EXPECT_TRUE(m.cameraMacAddress.isEmpty());
}

TEST(DescriptionUrl, BuiltOnlyFromADottedIpv4Address)
{
    EXPECT_EQ(CameraDataProvider::descriptionUrl(QStringLiteral("192.168.1.10"))->toString(),
              QStringLiteral("http://192.168.1.10/Z41K-INFO.xml"));
    // Anything beyond four numbers up to 255 would let the text change the host, port or path of
    // the request, so a path, a port, a user part and even a trailing space are refused. Shortened
    // forms such as "1" are refused too, although some address parsers accept them.
    for (const char* bad : {"", "192.168.1", "1", "::1", "example.com", "1.2.3.4/evil", "1.2.3.4:81", "1.2.3.4@x",
                            "256.1.1.1", "1.2.3.4 "})
        EXPECT_FALSE(CameraDataProvider::descriptionUrl(QString::fromLatin1(bad)).has_value()) << bad;
}

class DescriptionFetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        CameraSimulator::Config config;
        config.address = QHostAddress(QStringLiteral("127.0.0.7"));
        config.ssdp = false;
        ASSERT_TRUE(m_sim.start(config));
        // The port is known only once the simulator has started, so this has to follow start.
        InstallSettings::shared().set(QString(CameraInstallKeys::kDescriptionPort), m_sim.httpPort());
        m_provider.setLocalAddressesProvider([] { return QStringList{QStringLiteral("10.0.0.5")}; });
    }
    // The install settings are shared by the whole process; an override left behind would reach
    // the tests that run afterwards.
    void TearDown() override { InstallSettings::shared().clearOverrides(); }

    // What one callback delivered. called tells a reported failure from a callback that never
    // came, since success is false in both.
    struct Outcome {
        bool called = false;
        bool success = false;
        bool onMainThread = false;
        QVariantMap info;
        DeviceRequestError error;
    };
    Outcome cameraInfo(const QString& address = QStringLiteral("127.0.0.7"))
    {
        Outcome o;
        m_provider.requestCameraInfo(address, [&o](bool ok, const QVariantMap& info, const DeviceRequestError& e) {
            // Evaluated inside the callback, because the thread that delivers the answer is what
            // is being checked.
            o = {true, ok, QThread::currentThread() == qApp->thread(), info, e};
        });
        EXPECT_TRUE(TestEnvironment::waitFor([&o] { return o.called; }, 10000));
        return o;
    }

    CameraSimulator m_sim;
    CameraDataProvider m_provider;
};

TEST_F(DescriptionFetch, ReadsTheSimulatedCamera)
{
    // The colon and the quotes must survive the trip through a field list that is itself separated
    // by colons.
    m_sim.state().name = QStringLiteral("Lab: \"East\"");
    const Outcome o = cameraInfo();
    EXPECT_TRUE(o.success);
    EXPECT_TRUE(o.onMainThread);
    EXPECT_EQ(o.info.value("deviceName").toString(), QStringLiteral("Lab: \"East\""));
    EXPECT_EQ(o.info.value("deviceMacAddress").toString(), m_sim.state().macAddress);
    EXPECT_EQ(o.info.value("deviceIPAddress").toString(), QStringLiteral("127.0.0.7"));
    EXPECT_EQ(o.info.value("deviceUDID").toString(), QStringLiteral("5b1e0000-0000-4000-8000-a0b1c2d3e4f5"));
}

// A faulty HTTP answer and the error kind that requestCameraInfo must report for it.
struct BadReply {
    const char* name;
    int status;
    QByteArray body;
    QByteArray contentType;
    DeviceRequestError::Kind kind;
};
class DescriptionFailures : public DescriptionFetch, public ::testing::WithParamInterface<BadReply> {};
// Sends the same bad answer through each of four requests, since each has its own callback and
// must complete rather than stay silent.
TEST_P(DescriptionFailures, EveryOperationReportsFailure)
{
    const BadReply& c = GetParam();
    m_sim.setDescriptionResponse(c.status, c.body, c.contentType);
    const Outcome o = cameraInfo();
    EXPECT_FALSE(o.success) << c.name;
    EXPECT_EQ(o.error.kind, c.kind) << c.name;
    EXPECT_TRUE(o.onMainThread);

    // ok starts as true, and is set back to true before each further request, so that a false can
    // only have come from the callback.
    bool done = false, ok = true;
    m_provider.requestDeviceIPSearch(QStringLiteral("127.0.0.7"), [&](bool s, const QVariantMap&, const DeviceRequestError&) { done = true; ok = s; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 10000)) << c.name;
    EXPECT_FALSE(ok);
    done = false;
    ok = true;
    m_provider.requestReconnect(QStringLiteral("127.0.0.7"), [&](bool s, bool, const DeviceRequestError&) { done = true; ok = s; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 10000)) << c.name;
    EXPECT_FALSE(ok);
    done = false;
    ok = true;
    m_provider.requestDevicePasscode(QStringLiteral("127.0.0.7"), [&](bool s, const QString&, const DeviceRequestError&) { done = true; ok = s; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 10000)) << c.name;
    // The passcode answer reads usePasscode alone, so a short modelDescription does not concern it.
    EXPECT_EQ(ok, c.kind == DeviceRequestError::Kind::TooFewFields) << c.name;
}
// The 500 case carries a body that would read perfectly well, which shows that the status alone
// decides. The oversized body is 300 KiB of plain text, and the size must be reported rather than
// the missing XML. The last case ends after field 6, so it has seven fields where eight are
// needed.
INSTANTIATE_TEST_SUITE_P(
    Replies, DescriptionFailures,
    ::testing::Values(BadReply{"404", 404, "<html>Not Found</html>", "text/html", DeviceRequestError::Kind::HttpStatus},
                      BadReply{"500 with a valid body", 500, description(QStringLiteral("n:1:m:3:4::6:b")), "text/xml",
                               DeviceRequestError::Kind::HttpStatus},
                      BadReply{"html page", 200, "<!DOCTYPE html><html><body>Router login</body></html>", "text/html",
                               DeviceRequestError::Kind::NotADescription},
                      BadReply{"oversized", 200, QByteArray(300 * 1024, 'x'), "text/xml",
                               DeviceRequestError::Kind::BodyTooLarge},
                      BadReply{"too few fields", 200, description(QStringLiteral("n:1:m:3:4::6")), "text/xml",
                               DeviceRequestError::Kind::TooFewFields}),
                      ParamName());

TEST_F(DescriptionFetch, OccupancyPasscodeAndReconnect)
{
    m_sim.state().passcode = QStringLiteral("1234");
    m_sim.state().heldBy = QStringLiteral("10.0.0.9");
    // allowed starts as true so that the first reconnect has to turn it to false.
    bool done = false, ok = false, allowed = true;
    QString usePasscode;
    m_provider.requestDevicePasscode(QStringLiteral("127.0.0.7"), [&](bool s, const QString& p, const DeviceRequestError&) {
        done = true;
        ok = s;
        usePasscode = p;
    });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(usePasscode, QStringLiteral("1"));

    // Clears done before each request; otherwise the flag left by the one before would end the
    // wait at once and the checks would see old values.
    const auto reconnect = [&] {
        done = false;
        m_provider.requestReconnect(QStringLiteral("127.0.0.7"), [&](bool s, bool a, const DeviceRequestError&) {
            done = true;
            ok = s;
            allowed = a;
        });
        return TestEnvironment::waitFor([&] { return done; });
    };
    ASSERT_TRUE(reconnect());
    EXPECT_TRUE(ok);
    EXPECT_FALSE(allowed);

    m_sim.state().heldBy = QStringLiteral("10.0.0.5"); // this machine
    ASSERT_TRUE(reconnect());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(allowed);

    QVariantMap info;
    done = false;
    m_provider.requestDeviceIPSearch(QStringLiteral("127.0.0.7"), [&](bool s, const QVariantMap& i, const DeviceRequestError&) {
        done = true;
        ok = s;
        info = i;
    });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.value("deviceIsOccupied").toString(), QStringLiteral("0"));
    EXPECT_EQ(info.value("deviceIsConnected").toString(), QStringLiteral("0"));
}

TEST_F(DescriptionFetch, SsdpAnswerIsCheckedBeforeAnythingIsFetched)
{
    // Set before the answer is built, because the answer names this domain. The "other device
    // type" case later swaps cams.test for another domain and would change nothing if the text did
    // not contain it.
    InstallSettings::shared().set(QString(CameraInstallKeys::kSsdpDomain), QStringLiteral("cams.test"));
    const QString answer = QString::fromUtf8(m_sim.ssdpAnswer());
    const QString location = QStringLiteral("LOCATION: http://127.0.0.7:%1/Z41K-INFO.xml").arg(m_sim.httpPort());
    struct Case {
        const char* name;
        QString message;
        QString sender;
        bool accepted;
    };
    // Each refused message differs from the accepted one in a single point: the sender is not the
    // host named in LOCATION, the header is spelled in another case, the device type belongs to
    // another domain, or the status is not 200. A NOTIFY start line is accepted like an answer.
    const Case cases[] = {
        {"camera answer", answer, QStringLiteral("127.0.0.7"), true},
        {"notify", QString(answer).replace(QStringLiteral("HTTP/1.1 200 OK"), QStringLiteral("NOTIFY * HTTP/1.1")),
         QStringLiteral("127.0.0.7"), true},
        {"other sender", answer, QStringLiteral("127.0.0.8"), false},
        {"lower-case header", QString(answer).replace(QStringLiteral("LOCATION:"), QStringLiteral("Location:")),
         QStringLiteral("127.0.0.7"), false},
        {"other device type", QString(answer).replace(QStringLiteral("cams.test"), QStringLiteral("tv.test")),
         QStringLiteral("127.0.0.7"), false},
        {"other status", QString(answer).replace(QStringLiteral("200 OK"), QStringLiteral("404 Not Found")),
         QStringLiteral("127.0.0.7"), false},
    };
    // Makes sure the header really looks as the replacements and the later comparison expect.
    ASSERT_TRUE(answer.contains(location));
    for (const Case& c : cases) {
        // Taken before each request: a refused message must leave the count unchanged, which
        // proves the camera was not contacted at all.
        const int before = m_sim.descriptionRequestCount();
        bool done = false, ok = false;
        QVariantMap info;
        DeviceRequestError error;
        m_provider.requestDeviceInfo(c.message, c.sender, [&](bool s, const QVariantMap& i, const DeviceRequestError& e) {
            done = true;
            ok = s;
            info = i;
            error = e;
        });
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 10000)) << c.name;
        EXPECT_EQ(ok, c.accepted) << c.name;
        if (c.accepted) {
            // Dropping ten characters, the length of "LOCATION: " with its space, leaves the bare
            // URL.
            EXPECT_EQ(info.value("deviceLocation").toString(), location.mid(10));
            EXPECT_EQ(info.value("deviceIsOccupied").toString(), QStringLiteral("0"));
        } else {
            EXPECT_EQ(error.kind, DeviceRequestError::Kind::NotCameraAnswer) << c.name;
            EXPECT_EQ(m_sim.descriptionRequestCount(), before) << c.name;
        }
    }
}

// Goes through the ways an address can fail to yield a description: an error status, text that is
// no address, and a port nobody listens on. Each must still call back.
TEST_F(DescriptionFetch, AddressCheckAndUnusableAddressesComplete)
{
    bool done = false, answers = false;
    m_provider.fetchDeviceInfoXML(QStringLiteral("127.0.0.7"), [&](bool a) { done = true; answers = a; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }));
    EXPECT_TRUE(answers);

    // The camera is still reachable but answers 404, and that must count as no answer.
    m_sim.setDescriptionResponse(404, "nope");
    done = false;
    m_provider.fetchDeviceInfoXML(QStringLiteral("127.0.0.7"), [&](bool a) { done = true; answers = a; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }));
    EXPECT_FALSE(answers);

    // Refused for its form, and therefore reported as InvalidAddress rather than NoResponse.
    const Outcome invalid = cameraInfo(QStringLiteral("not-an-address"));
    EXPECT_FALSE(invalid.success);
    EXPECT_EQ(invalid.error.kind, DeviceRequestError::Kind::InvalidAddress);

    // Comes last because the steps above need the simulator running. The address is well formed
    // now, so only the missing server can cause the failure.
    m_sim.stop();
    const Outcome closed = cameraInfo();
    EXPECT_FALSE(closed.success);
    EXPECT_EQ(closed.error.kind, DeviceRequestError::Kind::NoResponse);
}
