#include "ResumableUpload.h"

#include "GoogleService.h"
#include "core/Singleton.h"
#include "core/Timing.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>

namespace {
// Failures after which the service may still hold the session: the upload asks where it stands and goes on.
bool resumable(const GoogleReply& reply, bool wasChunk)
{
    if (reply.status == 0)
        return !reply.tooLarge;
    if (reply.status == 408 || reply.status == 429 || reply.status >= 500)
        return true;
    // A chunk refused as out of place (a connection that was retried underneath) is settled by asking as well.
    return wasChunk && reply.status == 400;
}
}

ResumableUpload::ResumableUpload(GoogleService& service, QUrl initiation, QJsonObject metadata, QString path,
                                 QString contentType, Done done, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_initiation(std::move(initiation))
    , m_metadata(std::move(metadata))
    , m_path(std::move(path))
    , m_contentType(std::move(contentType))
    , m_done(std::move(done))
{
}

ResumableUpload::~ResumableUpload()
{
    // The request belongs to the service and outlives this upload (its client went away): its answer must not
    // come back here.
    if (m_request)
        m_request->cancel();
}

std::optional<qint64> ResumableUpload::heldBytes(const QByteArray& range, qint64 total)
{
    if (range.isEmpty())
        return 0;
    static const QByteArray kPrefix = "bytes=0-";
    if (!range.startsWith(kPrefix))
        return std::nullopt;
    const QByteArray last = range.mid(kPrefix.size()).trimmed();
    if (last.isEmpty() || !std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = last.toLongLong(&ok);
    // Checked before adding one, so the largest number the header can carry cannot overflow.
    if (!ok || value >= total)
        return std::nullopt;
    return value + 1;
}

GoogleReply ResumableUpload::failure(const QString& text) const
{
    GoogleReply failed;
    failed.errorText = text;
    return failed;
}

void ResumableUpload::start()
{
    const QFileInfo file(m_path);
    if (!file.isFile() || !file.isReadable()) {
        finish(failure(QStringLiteral("The file cannot be read: ") + m_path));
        return;
    }
    m_total = file.size();
    m_request = m_service.send("POST", m_initiation, QJsonDocument(m_metadata).toJson(QJsonDocument::Compact),
                               {{"Content-Type", "application/json; charset=UTF-8"},
                                {"X-Upload-Content-Type", m_contentType.toLatin1()},
                                {"X-Upload-Content-Length", QByteArray::number(m_total)}},
                               [this](const GoogleReply& reply) {
                                   if (!reply.ok() || !reply.location.isValid() || reply.location.isEmpty()) {
                                       finish(reply);
                                       return;
                                   }
                                   m_session = m_initiation.resolved(reply.location);
                                   sendNextChunk();
                               });
}

void ResumableUpload::setPaused(bool paused)
{
    m_paused = paused;
    if (!m_paused && m_waitingToSend)
        sendNextChunk();
}

void ResumableUpload::cancel()
{
    m_finished = true;
    if (m_request)
        m_request->cancel();
    deleteLater();
}

void ResumableUpload::sendNextChunk()
{
    if (m_finished)
        return;
    if (m_paused) {
        m_waitingToSend = true;
        return;
    }
    m_waitingToSend = false;
    // The service holds every byte but did not say the upload is complete: it is asked where it stands, which
    // finishes the upload.
    if (m_total > 0 && m_offset >= m_total) {
        askWhereItStands();
        return;
    }
    GoogleTransport::Call call;
    call.verb = "PUT";
    call.url = m_session;
    call.limits = GoogleLimits::uploadChunk();
    QByteArray range = "bytes */0";
    if (m_total > 0) {
        const qint64 length = std::min(kChunkBytes, m_total - m_offset);
        call.bodyFile = m_path;
        call.bodyOffset = m_offset;
        call.bodyLength = length;
        range = "bytes " + QByteArray::number(m_offset) + '-' + QByteArray::number(m_offset + length - 1) + '/'
            + QByteArray::number(m_total);
    }
    call.headers = {{"Content-Type", m_contentType.toLatin1()}, {"Content-Range", range}};
    m_request = m_service.send(std::move(call), [this](const GoogleReply& reply) { answered(reply, true); }, false);
}

void ResumableUpload::askWhereItStands()
{
    if (m_finished)
        return;
    GoogleTransport::Call call;
    call.verb = "PUT";
    call.url = m_session;
    call.headers = {{"Content-Range", "bytes */" + QByteArray::number(m_total)}};
    m_request = m_service.send(std::move(call), [this](const GoogleReply& reply) { answered(reply, false); }, false);
}

void ResumableUpload::answered(const GoogleReply& reply, bool wasChunk)
{
    if (reply.status == 308) {
        const std::optional<qint64> held = heldBytes(reply.range, m_total);
        if (!held) {
            GoogleReply impossible = reply;
            impossible.errorText = QStringLiteral("The service named an impossible upload position: ")
                + QString::fromLatin1(reply.range.left(64));
            finish(impossible);
            return;
        }
        // Asked where it stands, a service that holds every byte and still calls the upload incomplete is not to be
        // asked for ever.
        if (!wasChunk && *held == m_total && m_total > 0) {
            interrupted(reply);
            return;
        }
        if (*held > m_offset)
            m_interruptions = 0;
        // A service that keeps taking chunks without holding more would otherwise be fed forever.
        m_stalls = (*held > m_offset || !wasChunk) ? 0 : m_stalls + 1;
        m_offset = *held;
        if (m_stalls >= kMaxStalls) {
            GoogleReply stalled = reply;
            stalled.errorText = QStringLiteral("The upload made no progress");
            finish(stalled);
            return;
        }
        emit progress(m_offset, m_total);
        sendNextChunk();
        return;
    }
    if (reply.ok()) {
        emit progress(m_total, m_total);
        finish(reply);
        return;
    }
    if (resumable(reply, wasChunk)) {
        interrupted(reply);
        return;
    }
    finish(reply);
}

void ResumableUpload::interrupted(const GoogleReply& reply)
{
    if (++m_interruptions > kMaxInterruptions) {
        finish(reply);
        return;
    }
    VLOG_WARNING(QStringLiteral("An upload was interrupted at %1 of %2 bytes (%3); asking the service where it stands")
                     .arg(m_offset)
                     .arg(m_total)
                     .arg(reply.errorText));
    const double waitSeconds = std::min(16.0, double(1 << (m_interruptions - 1)));
    QTimer::singleShot(Timing::ms(waitSeconds), this, [this] { askWhereItStands(); });
}

void ResumableUpload::finish(const GoogleReply& reply)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_done)
        m_done(reply);
    deleteLater();
}
