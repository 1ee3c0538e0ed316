/*
 * Runs each client operation against a peer that breaks HTTP in one chosen way, and checks that
 * the operation fails within bounded time and traffic. SetUp shortens the time-outs, points the
 * service addresses at the peer and only then builds the client. The test body starts the
 * operation, waits for its callback and compares the elapsed time with the bound worked out for
 * that operation. TearDown restores the time scales.
 */
#include "CloudTestFixture.h"
#include "DriveTestHelpers.h"
#include "HostilePeer.h"

#include "cloud/GoogleLimits.h"
#include "cloud/ResumableUpload.h"
#include "support/UiStallProbe.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {
// Every interval of the client a thousand times shorter, so a peer that never ends is given up in milliseconds.
constexpr double kScale = 0.001;

// An operation added here needs its branch in name, boundMs and start, and an entry in allCases,
// or no case will run it.
enum class Operation { listing, fileRecord, download, thumbnail, upload, tokenRenewal };

// These words end up in the generated test names, so they keep to letters, digits and underscores
// and differ from each other; googletest refuses other characters and duplicates.
const char* name(Operation operation)
{
    switch (operation) {
    case Operation::listing:
        return "listing";
    case Operation::fileRecord:
        return "file_record";
    case Operation::download:
        return "download";
    case Operation::thumbnail:
        return "thumbnail";
    case Operation::upload:
        return "upload";
    case Operation::tokenRenewal:
        return "token_renewal";
    }
    return "";
}

// The longest an operation may take against any peer: its exchanges' time-outs, scaled, with the upload's
// questions after an interruption and their pauses.
double boundMs(Operation operation)
{
    // The factor 1000 turns seconds into milliseconds and kScale shrinks them: a time-out of 30
    // seconds counts as 30 * 1000 * 0.001 = 30 ms.
    const auto ms = [](const GoogleLimits& limits) { return limits.timeoutSeconds * 1000 * kScale; };
    switch (operation) {
    case Operation::download:
        return ms(GoogleLimits::download());
    case Operation::thumbnail:
        return ms(GoogleLimits::thumbnail());
    case Operation::upload:
        // One API exchange and one chunk, then, for each interruption allowed, another API
        // exchange and a pause of 16000 * 0.001 = 16 ms.
        return ms(GoogleLimits::api()) + ms(GoogleLimits::uploadChunk())
            + ResumableUpload::kMaxInterruptions * (ms(GoogleLimits::api()) + 16000 * kScale);
    case Operation::tokenRenewal:
        return ms(GoogleLimits::token()) + ms(GoogleLimits::api());
    case Operation::listing:
    case Operation::fileRecord:
        return ms(GoogleLimits::api());
    }
    return 0;
}

struct HostileCase {
    HostilePeer::Behaviour behaviour;
    Operation operation;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << HostilePeer::name(c.behaviour) << "/" << name(c.operation);
}
} // namespace

// The client against a peer that misbehaves in every way an HTTP peer can: each operation answers, as a failure,
// within the time-outs of its requests, reads no more than its size limit, and the main thread keeps running.
class HostileService : public CloudTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        Timing::setScale(kScale);
        GoogleLimits::setTimeScale(kScale);
        InstallSettings::shared().set(QStringLiteral("google/downloadMaxMegabytes"), 8);
        // The 400 MiB given to the peer are more than four times the 96 MiB the test lets it send,
        // so a client that reads everything would show.
        peer = std::make_unique<HostilePeer>(GetParam().behaviour, qint64(400) * 1024 * 1024);
        peer->setOpensUploadSessions(GetParam().operation == Operation::upload);
        const QString base = peer->base().toString();
        InstallSettings& s = InstallSettings::shared();
        s.set(QStringLiteral("google/driveApi"), base + QStringLiteral("/drive/v3"));
        s.set(QStringLiteral("google/driveUpload"), base + QStringLiteral("/upload/drive/v3"));
        s.set(QStringLiteral("google/youTubeUpload"), base + QStringLiteral("/upload/youtube/v3/videos"));
        s.set(QStringLiteral("google/tokenEndpoint"), base + QStringLiteral("/token"));
        GoogleAuthorization authorization;
        authorization.accessToken = QStringLiteral("access");
        authorization.refreshToken = QStringLiteral("refresh");
        authorization.email = QStringLiteral("teacher@example.org");
        // Listing and token renewal make the same call; only this expiry tells them apart. Ten
        // seconds in the past forces a renewal before the request, an hour ahead lets the token be
        // used as it is.
        authorization.expiresAt = GetParam().operation == Operation::tokenRenewal
            ? QDateTime::currentDateTimeUtc().addSecs(-10)
            : QDateTime::currentDateTimeUtc().addSecs(3600);
        GoogleService::driveService().setAuthorizer(authorization);
        GoogleService::youtubeService().setAuthorizer(authorization);
        client = std::make_unique<GoogleAPI>();
    }
    void TearDown() override
    {
        client.reset();
        GoogleService::driveService().setAuthorizer(std::nullopt);
        peer.reset();
        // Both scales are static; left at a thousandth they would cut short the time-outs of tests
        // that run later in the same process.
        Timing::setScale(1.0);
        GoogleLimits::setTimeScale(1.0);
        CloudTest::TearDown();
    }

    // Starts the operation; answered is set once it has answered, with whether it reported success.
    void start(Operation operation, std::optional<bool>& answered)
    {
        // The callbacks keep a reference to answered, so the caller's variable has to outlive the
        // operation. Success is read differently per call: a non-empty list, a true flag, the
        // message "Success" or an empty error text.
        switch (operation) {
        case Operation::listing:
        case Operation::tokenRenewal:
            client->getFiles([&answered](const QVariantList& records) { answered = !records.isEmpty(); });
            break;
        case Operation::fileRecord:
            client->editFileID(QStringLiteral("f1"), QStringLiteral("new.png"), [&answered](bool ok) { answered = ok; });
            break;
        case Operation::download:
            client->downloadImageWithFileID(QStringLiteral("f1"), QStringLiteral("a.png"), folder.path(),
                                            [&answered](const QString&, bool ok) { answered = ok; });
            break;
        case Operation::thumbnail:
            // The counter is static because googletest builds a new fixture for each case: the
            // addresses run /thumb/1, /thumb/2 and so on, so no case asks for a picture that an
            // earlier one already asked for.
            client->updateThumbnailImage(peer->base().toString() + QStringLiteral("/thumb/") + QString::number(++thumbnails),
                                         QStringLiteral("a.png"),
                                         [&answered](const QImage&, const QString& message) {
                                             answered = message == QLatin1String("Success");
                                         });
            break;
        case Operation::upload:
            client->uploadVideo(QJsonObject(), writeFile(folder, QStringLiteral("lesson.mp4"), QByteArray(1000, 'v')),
                                [&answered](const QString& error) { answered = error.isEmpty(); });
            break;
        }
    }

    QTemporaryDir folder;
    std::unique_ptr<HostilePeer> peer;
    std::unique_ptr<GoogleAPI> client;
    static inline int thumbnails = 0;
};

TEST_P(HostileService, EveryOperationEndsWithinItsTimeOutsAndLimits)
{
    const HostileCase& c = GetParam();
    UiStallProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    // Empty means no answer yet, false a reported failure, true a reported success; waiting for
    // has_value keeps silence apart from failure.
    std::optional<bool> answered;
    start(c.operation, answered);
    const double bound = boundMs(c.operation);
    // Slack for a machine under load; a request without a time-out never answers at all.
    ASSERT_TRUE(TestEnvironment::waitFor([&answered] { return answered.has_value(); }, int(bound) + 5000))
        << "no answer after " << clock.elapsed() << " ms";
    probe.stop();
    EXPECT_FALSE(*answered);
    // The wait above allows 5000 ms beyond the bound and this check 4000, so an answer in between
    // is reported as late, not as missing.
    EXPECT_LE(clock.elapsed(), bound + 4000);
    // Nothing grows without bound: the client stopped reading at its limits.
    EXPECT_LT(peer->bytesSent(), qint64(96) * 1024 * 1024);
    // No partial download is left behind.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".velmo")).isEmpty());
    EXPECT_LT(probe.longestGapMs(), 1000.0) << qPrintable(probe.longestGapStage());
}

namespace {
// Ten behaviours times six operations give 60 cases; the operation changes fastest, so the first
// six all use the silent peer.
std::vector<HostileCase> allCases()
{
    std::vector<HostileCase> cases;
    for (auto behaviour : {HostilePeer::Behaviour::silent, HostilePeer::Behaviour::headersThenSilence,
                           HostilePeer::Behaviour::trickle, HostilePeer::Behaviour::endlessChunked,
                           HostilePeer::Behaviour::hugeBody, HostilePeer::Behaviour::shortBody,
                           HostilePeer::Behaviour::closeAtOnce, HostilePeer::Behaviour::garbage,
                           HostilePeer::Behaviour::endlessHeaders, HostilePeer::Behaviour::rangeOverflow})
        for (auto operation : {Operation::listing, Operation::fileRecord, Operation::download, Operation::thumbnail,
                               Operation::upload, Operation::tokenRenewal})
            cases.push_back({behaviour, operation});
    return cases;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Peers, HostileService, ::testing::ValuesIn(allCases()), [](const auto& info) {
    return std::string(HostilePeer::name(info.param.behaviour)) + "_" + name(info.param.operation);
});
