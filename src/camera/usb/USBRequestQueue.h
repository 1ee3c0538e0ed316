#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

class QThread;

// The control requests of one USB camera, carried out one after another on the camera's own "USBControlQueue"
// thread so that the main thread never waits for the camera. Each reply comes back on the main thread.
//
// A request that has not answered kAnswerSeconds after it started fails with noAnswerMessage(). Until it returns
// the camera counts as silent: the requests queued behind it and every new one fail at once instead of piling up.
// A reply that arrives after its time-out is dropped.
//
// Main thread only. A request owns what it touches (it captures the camera by shared ownership), so a request
// that never returns may outlive the queue on its worker; its closure is always released on the main thread.
class USBRequestQueue : public QObject {
    Q_OBJECT

public:
    struct Reply {
        QVariant value;
        // Empty when the camera answered; otherwise the reason, fit to show.
        QString error;
        // The camera did not answer in time, or was still silent from an earlier request.
        bool timedOut = false;
        bool answered() const { return error.isEmpty(); }
    };
    using Request = std::function<QVariant()>;
    using Done = std::function<void(const Reply&)>;

    static constexpr double kAnswerSeconds = 1.0;

    explicit USBRequestQueue(const QString& cameraName, QObject* parent = nullptr);
    ~USBRequestQueue() override;

    // Queues request behind every earlier one. done, when given, runs on the main thread with the reply unless
    // context has gone by then; it never runs before submit() returns. A DeviceError that request raises becomes the
    // reply's error.
    void submit(const QObject* context, Request request, Done done = {});

    // Requests queued or running whose reply is still to come.
    int outstanding() const { return int(m_waiting.size()); }
    bool isSilent() const { return m_silentId != 0; }

    static QString noAnswerMessage(const QString& cameraName);

private:
    struct Shared;
    struct Waiting {
        QPointer<const QObject> context;
        bool guarded = false;
        Done done;
    };

    void started(quint64 id);
    void finished(quint64 id, const Reply& reply);
    void timedOut();
    void deliver(quint64 id, const Reply& reply);
    void failQueued();
    void startWorker();

    QString m_cameraName;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    QThread* m_worker = nullptr;
    QTimer m_answerTimer;
    QHash<quint64, Waiting> m_waiting;
    quint64 m_nextId = 1;
    quint64 m_runningId = 0;
    quint64 m_silentId = 0;
};
