/*
 * Sends HTTP requests on a network thread and hands their results back on the main thread.
 * GoogleTransport::start gives a call its id and posts it to Worker, which keeps an Exchange for
 * it until the reply finishes; two timers and a byte limit can abort it sooner. An aborted reply
 * also ends in finished, where deliver turns the outcome into a GoogleReply. The Handle shares its
 * cancelled flag between both threads, and its id lets the worker find the exchange to stop.
 */
#include "GoogleTransport.h"

#include "CloudFileWriter.h"
#include "core/MainThread.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>

#include <utility>

namespace {
// Accepts two shapes of error. An object gives its message; a plain string gives error_description
// if present, else the string itself: "invalid_grant" with the description "Expired" yields
// "Expired". With neither the result is empty and deliver uses the reply's own text.
QString serviceMessage(const QJsonObject& object)
{
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (error.isObject())
        return error.toObject().value(QStringLiteral("message")).toString();
    const QString description = object.value(QStringLiteral("error_description")).toString();
    return description.isEmpty() ? error.toString() : description;
}

// Gives a null image when the size cannot be told in advance or one side is over the limit: 8192 x
// 8192 is decoded, 8193 x 10 is not.
QImage decodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A small file may still claim an enormous picture: its size is read before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > GoogleTransport::kMaxThumbnailSide
        || size.height() > GoogleTransport::kMaxThumbnailSide)
        return {};
    return reader.read();
}
}

// One exchange on the transport's thread.
struct Exchange {
    quint64 id = 0;
    GoogleTransport::Call call;
    GoogleTransport::Done done;
    std::shared_ptr<GoogleTransport::Handle> handle;
    // Null until the request is sent. It is given back with deleteLater, in finished or in the
    // worker's destructor.
    QNetworkReply* reply = nullptr;
    // The exchange is created in Worker::start, so both timers belong to the network thread and
    // fire there. The deadline runs once over the whole exchange, while the stall timer starts
    // again whenever bytes move.
    QTimer deadline;
    QTimer stall;
    QByteArray body;
    std::unique_ptr<QTemporaryFile> file;
    // Counts file answers as well, for which body stays empty.
    qint64 received = 0;
    bool timedOut = false;
    bool tooLarge = false;
    QString failure;
};

class GoogleTransport::Worker : public QObject {
public:
    void start(quint64 id, Call call, std::shared_ptr<Handle> handle, Done done)
    {
        auto exchange = std::make_unique<Exchange>();
        exchange->id = id;
        exchange->call = std::move(call);
        exchange->handle = std::move(handle);
        exchange->done = std::move(done);
        // A cancel made before this ran is caught here, and nothing is sent. One made later is
        // queued behind this call and finds the exchange in the map.
        if (exchange->handle->isCancelled())
            return;
        Exchange* e = exchange.get();
        const Call& c = e->call;

        QByteArray body = c.body;
        if (!c.bodyFile.isEmpty()) {
            QFile source(c.bodyFile);
            if (!source.open(QIODevice::ReadOnly) || !source.seek(c.bodyOffset)) {
                e->failure = source.errorString();
                deliver(*e, nullptr);
                return;
            }
            // The slice is held in memory as a whole. If 1000 bytes were asked for and the file
            // now has only 600 left, the exchange ends before anything is sent.
            body = source.read(c.bodyLength);
            if (body.size() != c.bodyLength) {
                e->failure = QStringLiteral("The file changed while it was uploaded");
                deliver(*e, nullptr);
                return;
            }
        }
        if (c.answer == Answer::file) {
            // Created in the destination folder, so the temporary and the final name lie on the
            // same file system.
            e->file = std::make_unique<QTemporaryFile>(QDir(c.answerFolder).absoluteFilePath(
                QStringLiteral(".velmo-download-XXXXXX")));
            if (!e->file->open()) {
                e->failure = QStringLiteral("The download could not be written: ") + e->file->errorString();
                deliver(*e, nullptr);
                return;
            }
        }

        QNetworkRequest request(c.url);
        // Redirects are not followed: a 3xx answer comes back to the caller with its target in
        // location.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : std::as_const(c.headers))
            request.setRawHeader(name, value);
        e->reply = network().sendCustomRequest(request, c.verb, body);
        QNetworkReply* reply = e->reply;

        e->deadline.setSingleShot(true);
        e->stall.setSingleShot(true);
        connect(&e->deadline, &QTimer::timeout, this, [this, id] { stop(id, true, false); });
        connect(&e->stall, &QTimer::timeout, this, [this, id] { stop(id, true, false); });
        e->deadline.start(GoogleLimits::ms(c.limits.timeoutSeconds));
        e->stall.start(GoogleLimits::ms(c.limits.stallSeconds));
        // start without an argument repeats the interval set above. Without this a long upload
        // would count as stalled, as no answer bytes arrive meanwhile.
        connect(reply, &QNetworkReply::uploadProgress, this, [e] { e->stall.start(); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, e] {
            bool known = false;
            const qint64 announced = e->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            // Refuses an answer by its announced length, before the body is fetched. Without that
            // header the count in read does the work.
            if (known && announced > e->call.limits.maxAnswerBytes)
                stop(e->id, false, true);
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, e] { read(*e); });
        connect(reply, &QNetworkReply::finished, this, [this, e] { finished(*e); });
        // From here the map owns the exchange, and finished or the destructor deletes it. The
        // early returns above leave that to the unique_ptr.
        m_exchanges.insert(id, exchange.release());
    }

    void cancel(quint64 id)
    {
        if (Exchange* e = m_exchanges.value(id)) {
            e->handle->cancel();
            // Aborting leads to finished, which deletes the exchange, so e must not be used after
            // this.
            if (e->reply)
                e->reply->abort();
        }
    }

    ~Worker() override
    {
        for (Exchange* e : std::as_const(m_exchanges)) {
            if (e->reply) {
                // Disconnected before the abort: otherwise finished would delete the exchange and
                // change the map during this loop. The callbacks of these exchanges are not
                // called.
                e->reply->disconnect(this);
                e->reply->abort();
                e->reply->deleteLater();
            }
            delete e;
        }
    }

private:
    // Created on first use, because the worker is constructed on the main thread and the manager
    // has to belong to the network thread.
    QNetworkAccessManager& network()
    {
        if (!m_network)
            m_network = new QNetworkAccessManager(this);
        return *m_network;
    }

    void stop(quint64 id, bool timedOut, bool tooLarge)
    {
        Exchange* e = m_exchanges.value(id);
        if (!e || !e->reply)
            return;
        // The reasons are set before the abort, since finished reads them and may run inside it.
        // An id that is no longer in the map is ignored, so a late request to stop does no harm.
        e->timedOut = e->timedOut || timedOut;
        e->tooLarge = e->tooLarge || tooLarge;
        e->reply->abort();
    }

    void read(Exchange& e)
    {
        e.stall.start();
        const QByteArray chunk = e.reply->readAll();
        e.received += chunk.size();
        // Checked before the chunk is kept. With a limit of 1000, chunks of 600 and 400 pass,
        // while 600 and 500 stop the exchange without storing the second. Return straight after
        // stop, as the exchange may be gone.
        if (e.received > e.call.limits.maxAnswerBytes) {
            stop(e.id, false, true);
            return;
        }
        if (e.file) {
            if (e.file->write(chunk) != chunk.size()) {
                // Set before the abort, so the caller gets the disk error and not the text of an
                // aborted reply.
                e.failure = QStringLiteral("The download could not be written: ") + e.file->errorString();
                e.reply->abort();
            }
            return;
        }
        e.body += chunk;
    }

    void finished(Exchange& e)
    {
        QNetworkReply* reply = e.reply;
        // Bytes still buffered go through read as well, so the size limit and write errors apply
        // to the last piece too.
        if (!e.timedOut && !e.tooLarge && e.failure.isEmpty() && reply->isOpen() && reply->bytesAvailable() > 0)
            read(e);
        e.deadline.stop();
        e.stall.stop();
        deliver(e, reply);
        m_exchanges.remove(e.id);
        reply->disconnect(this);
        // Deferred because this runs inside the reply's own signal. The exchange itself goes last,
        // since the lines above still use it.
        reply->deleteLater();
        delete &e;
    }

    // Builds the reply (off the main thread) and hands it to the main thread.
    void deliver(Exchange& e, QNetworkReply* reply)
    {
        GoogleReply answer;
        answer.timedOut = e.timedOut;
        answer.tooLarge = e.tooLarge;
        if (reply && !e.timedOut && !e.tooLarge && e.failure.isEmpty()) {
            // Gives 0 when no HTTP status arrived, as after a failed connection.
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // An answer cut short (the peer hung up before the length it announced) is no answer.
            if (answer.ok() && reply->error() != QNetworkReply::NoError) {
                answer.status = 0;
                e.failure = reply->errorString();
            }
        }
        // Tested again because the block above may have set a failure: a 200 that broke off skips
        // this part, while a complete 404 keeps its status and has its error text read here.
        if (reply && !e.timedOut && !e.tooLarge && e.failure.isEmpty()) {
            answer.location = QUrl(QString::fromLatin1(reply->rawHeader("Location")));
            answer.range = reply->rawHeader("Range");
            answer.body = std::move(e.body);
            if (!answer.body.isEmpty()) {
                QJsonParseError error{};
                const QJsonDocument document = QJsonDocument::fromJson(answer.body, &error);
                // Only a JSON object counts as parsed; an array or a picture's bytes do not.
                if (error.error == QJsonParseError::NoError && document.isObject()) {
                    answer.parsed = document.object();
                    answer.isParsed = true;
                }
            }
            if (!answer.ok()) {
                // An error answer to a file call went into the temporary file, so there is no body
                // to parse and the reply's own text is used.
                answer.errorText = serviceMessage(answer.parsed);
                if (answer.errorText.isEmpty())
                    answer.errorText = reply->errorString();
            }
        } else if (e.timedOut) {
            answer.errorText = QStringLiteral("The service did not answer in time");
        } else if (e.tooLarge) {
            answer.errorText = QStringLiteral("The service's answer was larger than expected");
        } else {
            answer.status = 0;
            answer.errorText = e.failure.isEmpty() && reply ? reply->errorString() : e.failure;
        }
        if (answer.ok() && e.call.answer == Answer::image) {
            // A picture that is refused leaves the image null while the status stays ok, so
            // callers have to look at the image too.
            answer.image = decodePicture(answer.body);
        } else if (e.call.answer == Answer::file && e.file) {
            if (answer.ok() && e.file->flush()) {
                e.file->close();
                answer.filePath = CloudFileWriter::placeUnique(e.file->fileName(), e.call.answerFolder,
                                                               e.call.answerName);
                if (answer.filePath.isEmpty()) {
                    answer.status = 0;
                    answer.errorText = QStringLiteral("The download could not be written");
                }
            }
            // A file that was placed has left its temporary name; anything else is removed with it.
            e.file.reset();
        }
        // Taken out of the exchange, which is deleted before the main thread runs the lambda. The
        // cancelled flag is tested there, just before the call, so a cancel made on the main
        // thread up to that moment still holds the result back.
        std::shared_ptr<Handle> handle = e.handle;
        Done done = std::move(e.done);
        onMain([handle, done, answer] {
            if (!handle->isCancelled() && done)
                done(answer);
        });
    }

    QNetworkAccessManager* m_network = nullptr;
    QHash<quint64, Exchange*> m_exchanges;
};

namespace {
GoogleTransport* g_transport = nullptr;
}

void GoogleTransport::Handle::cancel()
{
    // The exchange makes a second cancel do nothing, which includes the worker's own call on the
    // same handle.
    if (m_cancelled.exchange(true) || !g_transport)
        return;
    // Requests cancelled as the application goes find the transport already ended: nothing is left to stop.
    Worker* worker = g_transport->m_worker;
    // The id is copied because the handle may be gone when the queued call runs. The call is
    // queued since the map belongs to the network thread.
    const quint64 id = m_id;
    QMetaObject::invokeMethod(worker, [worker, id] { worker->cancel(id); }, Qt::QueuedConnection);
}

GoogleTransport& GoogleTransport::shared()
{
    // Ended as the application object goes: the thread's network objects must not outlive the application.
    if (!g_transport) {
        g_transport = new GoogleTransport;
        // The pointer is null before the destructor starts, so a handle cancelled during shutdown
        // does not reach a transport that is ending.
        qAddPostRoutine([] { delete std::exchange(g_transport, nullptr); });
    }
    return *g_transport;
}

GoogleTransport::GoogleTransport()
{
    m_thread.setObjectName(QStringLiteral("GoogleNetwork"));
    // Has no parent, because Qt does not move an object with a parent to another thread. Deleting
    // it on the thread's finished signal destroys the network manager on the thread that used it.
    m_worker = new Worker;
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

GoogleTransport::~GoogleTransport()
{
    // quit lets the task in hand end; wait then blocks until the thread is done, which QThread
    // requires before it is destroyed.
    m_thread.quit();
    m_thread.wait();
}

std::shared_ptr<GoogleTransport::Handle> GoogleTransport::start(Call call, Done done)
{
    auto handle = std::make_shared<Handle>();
    // Set before the call is posted, so the worker sees the final id. The exchange holds the
    // handle as well, so a caller may drop its own without cancelling anything.
    handle->m_id = m_nextId++;
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, id = handle->m_id, call = std::move(call), handle, done = std::move(done)]() mutable {
            worker->start(id, std::move(call), std::move(handle), std::move(done));
        },
        Qt::QueuedConnection);
    return handle;
}
