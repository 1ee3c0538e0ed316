#pragma once

#include "GoogleReply.h"
#include "GoogleRequest.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class GoogleService;

// A resumable upload: the session is opened with the metadata, then the file is sent in chunks, each read from the
// file on the transport's thread, so a large movie is never held in memory. A chunk that is lost on the way (a
// dropped connection, a time-out, a busy service) does not end the upload: the service is asked how much it holds
// ("Content-Range: bytes */N") and the upload goes on from there. Pausing holds back the next chunk. Answers once
// with the final reply unless cancelled.
class ResumableUpload : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const GoogleReply&)>;
    static constexpr qint64 kChunkBytes = 4 * 1024 * 1024;
    // Answers that take no more of the file in a row before the upload gives up.
    static constexpr int kMaxStalls = 3;
    // Interruptions in a row without progress before the upload gives up.
    static constexpr int kMaxInterruptions = 5;

    ResumableUpload(GoogleService& service, QUrl initiation, QJsonObject metadata, QString path, QString contentType,
                    Done done, QObject* parent = nullptr);
    ~ResumableUpload() override;

    void start();
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    void cancel();

    // What the service says it holds in a 308 answer's Range header ("bytes=0-N"): N + 1, 0 without the header,
    // none when the header is malformed or names more than total bytes.
    static std::optional<qint64> heldBytes(const QByteArray& range, qint64 total);

signals:
    // Bytes the service holds, of the file's total.
    void progress(qint64 sent, qint64 total);

private:
    void sendNextChunk();
    void askWhereItStands();
    void answered(const GoogleReply& reply, bool wasChunk);
    void interrupted(const GoogleReply& reply);
    void finish(const GoogleReply& reply);
    GoogleReply failure(const QString& text) const;

    GoogleService& m_service;
    QUrl m_initiation;
    QJsonObject m_metadata;
    QString m_path;
    QString m_contentType;
    Done m_done;
    QUrl m_session;
    qint64 m_total = 0;
    qint64 m_offset = 0;
    int m_stalls = 0;
    int m_interruptions = 0;
    bool m_paused = false;
    bool m_waitingToSend = false;
    bool m_finished = false;
    QPointer<GoogleRequest> m_request;
};
