// The longest time the main thread goes without turning its event loop while the Google client takes in large
// answers: a 400 MB listing answer (cut off at its limit), a valid 7 MB listing page of some 12,000 pictures turned
// into records, a 400 MB download streamed to disk, and a 400 MB thumbnail answer. The peer runs on its own thread.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <functional>
#include <optional>

#include "cloud/GoogleAPI.h"
#include "cloud/GoogleService.h"
#include "cloud/HostilePeer.h"
#include "core/InstallSettings.h"
#include "support/TestEnvironment.h"
#include "support/UiStallProbe.h"

namespace {
void pointAt(const HostilePeer& peer)
{
    const QString base = peer.base().toString();
    InstallSettings& s = InstallSettings::shared();
    s.set(QStringLiteral("google/driveApi"), base + QStringLiteral("/drive/v3"));
    s.set(QStringLiteral("google/driveUpload"), base + QStringLiteral("/upload/drive/v3"));
    s.set(QStringLiteral("google/tokenEndpoint"), base + QStringLiteral("/token"));
}

double g_longestMs = 0;

// One stage with a probe of its own, so each stage's longest gap is printed beside the machine's noise floor.
bool run(const char* stage, const std::function<void(std::optional<QString>&)>& start)
{
    UiStallProbe probe;
    probe.start();
    std::optional<QString> outcome;
    start(outcome);
    if (!TestEnvironment::waitFor([&outcome] { return outcome.has_value(); }, 120000)) {
        std::fprintf(stderr, "%s: no answer\n", stage);
        return false;
    }
    probe.stop();
    std::printf("%-28s %-16s longest gap %6.1f ms\n", stage, qPrintable(*outcome), probe.longestGapMs());
    g_longestMs = std::max(g_longestMs, probe.longestGapMs());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    TestEnvironment::setUpProcess();
    QApplication app(argc, argv);
    InstallSettings::shared().set(QStringLiteral("google/downloadMaxMegabytes"), 512);
    GoogleAuthorization authorization;
    authorization.accessToken = QStringLiteral("access");
    authorization.refreshToken = QStringLiteral("refresh");
    authorization.email = QStringLiteral("teacher@example.org");
    authorization.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    GoogleService::driveService().setAuthorizer(authorization);
    GoogleAPI client;
    QTemporaryDir folder;
    const qint64 huge = qint64(400) * 1000 * 1000;

    // What the machine does to the main thread with nothing to do: the floor under every figure below.
    bool ok = run("idle, 3 s", [](std::optional<QString>& outcome) {
        QTimer::singleShot(3000, [&outcome] { outcome = QStringLiteral("-"); });
    });
    {
        HostilePeer peer(HostilePeer::Behaviour::hugeBody, huge);
        pointAt(peer);
        ok = ok && run("400 MB listing answer", [&client](std::optional<QString>& outcome) {
            client.getFiles([&outcome](const QVariantList& records) {
                outcome = QStringLiteral("%1 records").arg(records.size());
            });
        });
        ok = ok && run("400 MB download to disk", [&client, &folder](std::optional<QString>& outcome) {
            client.downloadImageWithFileID(QStringLiteral("f1"), QStringLiteral("big.mp4"), folder.path(),
                                           [&outcome](const QString&, bool written) {
                                               outcome = written ? QStringLiteral("written") : QStringLiteral("failed");
                                           });
        });
        ok = ok && run("400 MB thumbnail answer", [&client, &peer](std::optional<QString>& outcome) {
            client.updateThumbnailImage(peer.base().toString() + QStringLiteral("/thumb/1"), QStringLiteral("a.png"),
                                        [&outcome](const QImage&, const QString& message) { outcome = message; });
        });
    }
    {
        HostilePeer peer(HostilePeer::Behaviour::largeListing, 7 * 1000 * 1000);
        pointAt(peer);
        ok = ok && run("7 MB listing page", [&client](std::optional<QString>& outcome) {
            client.getFiles([&outcome](const QVariantList& records) {
                outcome = QStringLiteral("%1 records").arg(records.size());
            });
        });
    }
    GoogleService::driveService().setAuthorizer(std::nullopt);
    if (!ok)
        return 1;
    std::printf("longest UI-thread gap: %.1f ms (target <= 50 ms on an idle machine)\n", g_longestMs);
    return 0;
}
