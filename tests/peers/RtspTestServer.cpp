/*
 * Runs the RTSP server as a child process: start() turns the options into arguments and reads the
 * child's standard output until a READY line gives the bound port. That number replaces m_port,
 * which url() and the next start() use, so a restart asks for the port the first run got even when
 * the options left it at 0. Both start() and the destructor go through stop(), so one object has
 * at most one child.
 */
#include "peers/RtspTestServer.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

RtspTestServer::RtspTestServer()
    : RtspTestServer(Options{})
{
}

RtspTestServer::RtspTestServer(Options options)
    : m_options(std::move(options))
    , m_port(m_options.port)
{
}

RtspTestServer::~RtspTestServer()
{
    stop();
}

QString RtspTestServer::serverPath()
{
    return QStringLiteral(VELMO_RTSP_SERVER_PATH);
}

bool RtspTestServer::start(int timeoutMs)
{
    stop();
    m_process = std::make_unique<QProcess>();
    // Error messages stay out of the standard output that is searched for the READY line.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{QStringLiteral("--address"), m_options.address,
                          QStringLiteral("--port"),    QString::number(m_port),
                          QStringLiteral("--path"),    m_options.path,
                          QStringLiteral("--width"),   QString::number(m_options.width),
                          QStringLiteral("--height"),  QString::number(m_options.height),
                          QStringLiteral("--fps"),     QString::number(m_options.fps),
                          QStringLiteral("--bitrate"), QString::number(m_options.bitrateKbps),
                          QStringLiteral("--pattern"), m_options.pattern};
    if (m_options.stamp)
        arguments << QStringLiteral("--stamp");
    // Every test runs with a home of its own; one plugin registry for all of them spares each server a scan of
    // GStreamer's plugins (seconds on a busy machine).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("GST_REGISTRY")))
        environment.insert(QStringLiteral("GST_REGISTRY"), QStringLiteral(VELMO_GST_REGISTRY_PATH));
    m_process->setProcessEnvironment(environment);
    m_process->start(serverPath(), arguments);
    if (!m_process->waitForStarted(timeoutMs))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    // The line may arrive in pieces, so output is gathered across reads and parsed only once its
    // newline is there.
    QByteArray out;
    while (!deadline.hasExpired()) {
        if (!m_process->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        out += m_process->readAllStandardOutput();
        const int at = out.indexOf("READY ");
        const int end = out.indexOf('\n', at);
        if (at >= 0 && end > at) {
            // For "READY 8554\n" at is 0 and end is 10, so the four characters from index 6 are
            // taken.
            m_port = out.mid(at + 6, end - at - 6).trimmed().toInt();
            return m_port > 0;
        }
    }
    stop();
    return false;
}

void RtspTestServer::stop()
{
    if (!m_process)
        return;
    // SIGTERM lets the server leave its main loop; kill() follows only if it has not ended after
    // three seconds.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    m_process.reset();
}

bool RtspTestServer::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString RtspTestServer::url() const
{
    return QStringLiteral("rtsp://%1:%2%3?videoCodecType=H.264").arg(m_options.address).arg(m_port).arg(m_options.path);
}
