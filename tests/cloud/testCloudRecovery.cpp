#include "CloudTestFixture.h"
#include "DriveTestHelpers.h"

#include "cloud/CloudSettings.h"
#include "cloud/DataProvider.h"
#include "cloud/ResumableUpload.h"
#include "store/LibraryTexts.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

// How the client gets over what a real service does to it: tokens that expire or are revoked, a connection that
// drops in the middle of an upload, a listing whose pages never end.
class CloudRecoveryTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        client = makeClient();
        ASSERT_TRUE(signIn(*client));
        server->addFile(media(QStringLiteral("Board.png")));
        server->addFile(media(QStringLiteral("Chart.png")));
        server->addFile(media(QStringLiteral("Clip.mp4"), QStringLiteral("video/mp4")));
        server->clearRequests();
    }
    void TearDown() override
    {
        client.reset();
        Timing::setScale(1.0);
        CloudTest::TearDown();
    }
    QVariantList files()
    {
        std::optional<QVariantList> result;
        client->getFiles([&result](const QVariantList& r) { result = r; });
        return waitForValue(result, 10000);
    }

    std::unique_ptr<GoogleAPI> client;
};

// The service stops accepting the access token before the client thinks it has expired: it is renewed once and the
// listing sent again, and the user notices nothing.
TEST_F(CloudRecoveryTest, ATokenTheServiceRefusesIsRenewedOnceAndTheCallSentAgain)
{
    server->revokeAccessTokens();
    EXPECT_EQ(files().size(), 3);
    EXPECT_EQ(server->requestsTo("POST", QStringLiteral("/token")).size(), 1);
    EXPECT_TRUE(client->isSignedIn());
}

// The refresh token itself is refused (the user revoked Velmo's access): the sign-in is forgotten, the user is
// asked to sign in again, and the next operation opens the browser for it.
TEST_F(CloudRecoveryTest, ARefusedRenewalEndsTheSignInAndAsksForANewOne)
{
    QSignalSpy notices(&GoogleSignIn::shared(), &GoogleSignIn::userNotice);
    server->revokeAccessTokens();
    server->revokeRefreshTokens();
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(server->requestsTo("POST", QStringLiteral("/token")).size(), 1) << "renewed once, not in a loop";
    EXPECT_FALSE(client->isSignedIn());
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.first().first().toString(), QStringLiteral("Google Drive sign-in ended"));
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return !keychain.contains(CloudSettings::keychainItem()); }));

    const int opened = browser.opened.size();
    DataProvider provider;
    std::optional<QVariantList> again;
    provider.getRootFilesForGoogleDrive(nullptr, [&again](const QVariantList& r) { again = r; });
    EXPECT_EQ(waitForValue(again, 10000).size(), 3);
    EXPECT_EQ(browser.opened.size(), opened + 1);
}

// A 46 MB movie whose connection drops at 99 %: the client asks the service how much it holds and sends the rest
// from there; the file on the drive is the file on the disk, byte for byte.
TEST_F(CloudRecoveryTest, AnUploadCutShortResumesFromTheServicesOffset)
{
    const QString folder = server->addFolder(QStringLiteral("Velmo"));
    QTemporaryDir dir;
    QByteArray movie(46 * 1000 * 1000, Qt::Uninitialized);
    QRandomGenerator generator(46);
    generator.fillRange(reinterpret_cast<quint32*>(movie.data()), movie.size() / 4);
    const QString path = writeFile(dir, QStringLiteral("Video_lesson.mp4"), movie);
    const qint64 cut = movie.size() * 99 / 100 + 12345;
    server->dropUploadAt(cut);
    QList<qint64> progress;
    QObject::connect(client.get(), &GoogleAPI::uploadProgress, client.get(),
                     [&progress](const QString&, qint64 sent, qint64) { progress.append(sent); });

    std::optional<QString> message;
    client->uploadFileAtPath(path, folder, [&message](bool, int, int, const QString& m) { message = m; });
    EXPECT_EQ(waitForValue(message, 60000), QStringLiteral("NO"));

    const QList<FakeGoogleServer::File> uploaded = server->filesNamed(QStringLiteral("Video_lesson.mp4"));
    ASSERT_EQ(uploaded.size(), 1);
    EXPECT_TRUE(uploaded.first().content == movie) << "the file on the drive differs";
    // Asked where it stood, then went on from the byte the service held.
    bool asked = false;
    for (const auto& request : server->requestsTo("PUT", QStringLiteral("/upload/drive/v3/files")))
        asked = asked || request.body.isEmpty();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(progress.contains(cut)) << "did not resume from the service's offset";
    EXPECT_EQ(progress.last(), movie.size());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// The position a service names is checked before it is used: the largest number the header can carry, a range
// not from the start, more than the file, or no number at all end the upload instead of overflowing.
TEST(ResumableUploadRange, HeldBytesAreReadOnlyFromAPlausibleRange)
{
    struct Case {
        const char* range;
        qint64 total;
        std::optional<qint64> held;
    };
    const Case cases[] = {
        {"", 100, 0},
        {"bytes=0-9", 100, 10},
        {"bytes=0-99", 100, 100},
        {"bytes=0-100", 100, std::nullopt},
        {"bytes=0-9223372036854775807", 100, std::nullopt},
        {"bytes=0-9223372036854775807", std::numeric_limits<qint64>::max(), std::nullopt},
        {"bytes=0-99999999999999999999", 100, std::nullopt},
        {"bytes=5-9", 100, std::nullopt},
        {"bytes=0-", 100, std::nullopt},
        {"bytes=0--1", 100, std::nullopt},
        {"bytes=0-1x", 100, std::nullopt},
        {"items=0-9", 100, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResumableUpload::heldBytes(c.range, c.total), c.held) << c.range << " of " << c.total;
}

// A service that names the same next page again (or pages without end) would be asked for ever: the listing ends
// with what it has.
TEST_F(CloudRecoveryTest, ARepeatedPageTokenEndsTheListing)
{
    server->repeatPageToken = true;
    const QVariantList listed = files();
    EXPECT_FALSE(listed.isEmpty());
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_LE(server->requestsTo("GET", QStringLiteral("/drive/v3/files")).size(), 3);
}
