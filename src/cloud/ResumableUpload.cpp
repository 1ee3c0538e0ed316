#include "ResumableUpload.h"

#include "GoogleService.h"

#include <QJsonDocument>

ResumableUpload::ResumableUpload(GoogleService& service, QUrl initiation, QJsonObject metadata, QString path,
                                 QString contentType, Done done, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_initiation(std::move(initiation))
    , m_metadata(std::move(metadata))
    , m_contentType(std::move(contentType))
    , m_done(std::move(done))
    , m_file(path)
{
}

ResumableUpload::~ResumableUpload()
{
    // The request belongs to the service and outlives this upload (its client went away): its answer must not
    // come back here.
    if (m_request)
        m_request->cancel();
}

void ResumableUpload::start()
{
    if (!m_file.open(QIODevice::ReadOnly)) {
        GoogleReply failed;
        failed.errorText = m_file.errorString();
        finish(failed);
        return;
    }
    m_total = m_file.size();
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
    QByteArray chunk;
    QByteArray range;
    if (m_total == 0) {
        range = "bytes */0";
    } else {
        if (!m_file.seek(m_offset)) {
            GoogleReply failed;
            failed.errorText = m_file.errorString();
            finish(failed);
            return;
        }
        chunk = m_file.read(kChunkBytes);
        if (chunk.isEmpty()) {
            GoogleReply failed;
            failed.errorText = QStringLiteral("The file changed while it was uploaded");
            finish(failed);
            return;
        }
        range = "bytes " + QByteArray::number(m_offset) + '-' + QByteArray::number(m_offset + chunk.size() - 1) + '/'
            + QByteArray::number(m_total);
    }
    m_request = m_service.send("PUT", m_session, chunk,
                               {{"Content-Type", m_contentType.toLatin1()}, {"Content-Range", range}},
                               [this](const GoogleReply& reply) { chunkAnswered(reply); });
}

void ResumableUpload::chunkAnswered(const GoogleReply& reply)
{
    if (reply.status == 308) {
        // "Range: bytes=0-N" names what the service holds; without it nothing arrived.
        bool ok = false;
        const qint64 last = reply.range.mid(reply.range.indexOf('-') + 1).toLongLong(&ok);
        const qint64 held = (reply.range.isEmpty() || !ok) ? 0 : last + 1;
        // A service that keeps taking chunks without holding more would otherwise be fed forever.
        m_stalls = held > m_offset ? 0 : m_stalls + 1;
        m_offset = held;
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
    if (reply.ok())
        emit progress(m_total, m_total);
    finish(reply);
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
