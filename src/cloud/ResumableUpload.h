#pragma once

#include "GoogleReply.h"
#include "GoogleRequest.h"

#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class GoogleService;

// A resumable upload: the session is opened with the metadata, then the file is sent in chunks read one at a
// time, so a large movie is never held in memory. Pausing holds back the next chunk. Answers once with the
// final reply unless cancelled.
class ResumableUpload : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const GoogleReply&)>;
    static constexpr qint64 kChunkBytes = 4 * 1024 * 1024;
    static constexpr int kMaxStalls = 3;

    ResumableUpload(GoogleService& service, QUrl initiation, QJsonObject metadata, QString path, QString contentType,
                    Done done, QObject* parent = nullptr);
    ~ResumableUpload() override;

    void start();
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    void cancel();

signals:
    void progress(qint64 sent, qint64 total);

private:
    void sendNextChunk();
    void chunkAnswered(const GoogleReply& reply);
    void finish(const GoogleReply& reply);

    GoogleService& m_service;
    QUrl m_initiation;
    QJsonObject m_metadata;
    QString m_contentType;
    Done m_done;
    QFile m_file;
    QUrl m_session;
    qint64 m_total = 0;
    qint64 m_offset = 0;
    int m_stalls = 0;
    bool m_paused = false;
    bool m_waitingToSend = false;
    bool m_finished = false;
    QPointer<GoogleRequest> m_request;
};
