/*
 * Fetches an appcast and reports whether it holds a version above the running one.
 * checkForUpdates() vets the feed address and sends the request; when the reply finishes,
 * newestItem() parses the body and ranks the items with compareVersions(). A check that finishes
 * ends in one of three signals: found, not found or failed. The interactive flag is passed through
 * unchanged, so receivers decide what to show.
 */
#include "UpdateChecker.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>

#include <cstdio>

#include "core/InstallSettings.h"
#include "core/Singleton.h"

namespace {
// 1 MiB, 1,048,576 bytes.
constexpr qint64 kMaxFeedBytes = 1 << 20;
// An XML namespace is matched as plain text; this address is never fetched.
const QString kSparkleNs = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

void printLine(const QString& text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}
}

UpdateChecker::UpdateChecker(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , m_network(network)
{
}

QUrl UpdateChecker::feedURL()
{
    return QUrl(InstallSettings::shared().string(QStringLiteral("update/feedUrl")));
}

// Parts compare as numbers, so "1.10" is above "1.9" (10 against 9). Missing parts count as 0,
// which makes "2" equal to "2.0". A part that is not a plain number also counts as 0: "1.2b"
// equals "1.0".
int UpdateChecker::compareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qlonglong va = i < pa.size() ? pa[i].toLongLong() : 0;
        const qlonglong vb = i < pb.size() ? pb[i].toLongLong() : 0;
        if (va != vb)
            return va < vb ? -1 : 1;
    }
    return 0;
}

// ok may be null. It is what separates an unreadable feed from a readable one with nothing newer,
// since both return nullopt.
std::optional<UpdateChecker::Item> UpdateChecker::newestItem(const QByteArray& appcast, const QString& currentVersion,
                                                             bool* ok)
{
    QXmlStreamReader xml(appcast);
    std::optional<Item> best;
    Item item;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD()) {
            // A feed has no business declaring entities.
            if (ok)
                *ok = false;
            return std::nullopt;
        }
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("item")) {
                inItem = true;
                item = Item{};
            } else if (inItem && name == QLatin1String("title") && xml.namespaceUri().isEmpty()) {
                item.title = xml.readElementText();
            } else if (inItem && name == QLatin1String("version") && xml.namespaceUri() == kSparkleNs) {
                item.version = xml.readElementText().trimmed();
            } else if (inItem && name == QLatin1String("shortVersionString") && xml.namespaceUri() == kSparkleNs) {
                item.displayVersion = xml.readElementText().trimmed();
            } else if (inItem && name == QLatin1String("link") && xml.namespaceUri().isEmpty()) {
                item.releasePage = QUrl(xml.readElementText().trimmed());
            } else if (inItem && name == QLatin1String("enclosure")) {
                const auto attrs = xml.attributes();
                // The enclosure's attributes only fill in what no earlier element of the item
                // gave; a version element that follows the enclosure still replaces them.
                if (item.version.isEmpty())
                    item.version = attrs.value(kSparkleNs, QStringLiteral("version")).toString().trimmed();
                if (item.displayVersion.isEmpty())
                    item.displayVersion = attrs.value(kSparkleNs, QStringLiteral("shortVersionString")).toString();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("item")) {
            inItem = false;
            if (item.displayVersion.isEmpty())
                item.displayVersion = item.version;
            // Any other scheme, or no link at all, leaves the page empty, but the item itself can
            // still win.
            if (item.releasePage.scheme() != QLatin1String("https"))
                item.releasePage = QUrl();
            // An item without a version is skipped. On equal versions the one that came first in
            // the feed stays.
            if (!item.version.isEmpty() && compareVersions(item.version, currentVersion) > 0 &&
                (!best || compareVersions(item.version, best->version) > 0))
                best = item;
        }
    }
    if (ok)
        *ok = !xml.hasError();
    // An error anywhere discards the result, even after a newer item was found. A feed cut off
    // halfway counts as an error too.
    return xml.hasError() ? std::nullopt : best;
}

void UpdateChecker::checkForUpdates(bool interactive)
{
    const QUrl feed = feedURL();
    // Plain http passes only for the loopback host; a local file is accepted as well.
    if (!m_network || !feed.isValid() || (feed.scheme() != QLatin1String("https") && !feed.isLocalFile() &&
                                          feed.host() != QLatin1String("127.0.0.1"))) {
        Q_EMIT checkFailed(tr("No update feed is configured."), interactive);
        return;
    }
    ++m_checks;
    QNetworkRequest request(feed);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = m_network->get(request);
    // abort() makes the reply finish with an error, so an oversized feed reaches checkFailed
    // through the handler below and is never parsed.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxFeedBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, interactive] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            VLOG_ERROR(QStringLiteral("Update check failed: ") + reply->errorString());
            Q_EMIT checkFailed(reply->errorString(), interactive);
            return;
        }
        const QByteArray body = reply->readAll();
        printLine(QStringLiteral("didFinishLoading: ") + QString::number(body.size()) + QStringLiteral(" bytes"));
        bool ok = false;
        const auto item = newestItem(body, QCoreApplication::applicationVersion(), &ok);
        if (!ok) {
            Q_EMIT checkFailed(tr("The update feed could not be read."), interactive);
            return;
        }
        if (item) {
            printLine(QStringLiteral("didFindValidUpdate: ") + item->title + u' ' + item->version);
            Q_EMIT didFindValidUpdate(*item, interactive);
        } else {
            printLine(QStringLiteral("updaterDidNotFindUpdate"));
            Q_EMIT updaterDidNotFindUpdate(interactive);
        }
    });
}
