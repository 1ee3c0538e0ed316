#pragma once

#include "GoogleLimits.h"
#include "GoogleReply.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QNetworkAccessManager;

// Carries the HTTP exchanges of the Google client on a thread of its own ("GoogleNetwork"), so no answer is ever
// read, parsed, decoded or written to disk on the main thread. Every exchange ends: by its answer, by its time-out,
// when no byte moved for its stall time, or when its answer grows past its size limit (its limits). The result
// comes back on the main thread. Process-wide; main thread.
class GoogleTransport {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    enum class Answer {
        // The body as bytes; a JSON body is parsed as well.
        json,
        // The body decoded as a picture (a thumbnail).
        image,
        // The body streamed into a new file in answerFolder, named after answerName (never replacing a file).
        file,
    };
    struct Call {
        QByteArray verb;
        QUrl url;
        Headers headers;
        QByteArray body;
        // Instead of body: bodyLength bytes of this file from bodyOffset, read on the transport's thread.
        QString bodyFile;
        qint64 bodyOffset = 0;
        qint64 bodyLength = 0;
        GoogleLimits limits = GoogleLimits::api();
        Answer answer = Answer::json;
        QString answerFolder;
        QString answerName;
    };
    // An exchange in flight; cancel() stops it and its result is never delivered.
    class Handle {
    public:
        void cancel();
        bool isCancelled() const { return m_cancelled.load(); }

    private:
        friend class GoogleTransport;
        std::atomic<bool> m_cancelled{false};
        quint64 m_id = 0;
    };
    using Done = std::function<void(const GoogleReply&)>;

    static GoogleTransport& shared();

    // done runs on the main thread, once, unless the exchange is cancelled first.
    std::shared_ptr<Handle> start(Call call, Done done);

    // The largest picture a thumbnail answer may decode to, in pixels each way.
    static constexpr int kMaxThumbnailSide = 8192;

private:
    class Worker;
    GoogleTransport();
    ~GoogleTransport();

    QThread m_thread;
    Worker* m_worker = nullptr;
    std::atomic<quint64> m_nextId{1};
};
