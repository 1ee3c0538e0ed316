#pragma once

#include <QProcess>
#include <QString>

#include <memory>

// Starts the loopback RTSP test server as a child process and tells its URL. Stopping and starting it again
// on the same port lets tests cut and restore a camera's stream.
class RtspTestServer {
public:
    struct Options {
        QString address = QStringLiteral("127.0.0.1");
        int port = 0; // any free port
        QString path = QStringLiteral("/PSIA/Streaming/channels/2");
        int width = 1280;
        int height = 720;
        int fps = 30;
        QString pattern = QStringLiteral("smpte");
        int bitrateKbps = 4000;
        // Each picture carries its counter and the moment it was made (FrameStamp reads them back).
        bool stamp = false;
    };

    RtspTestServer();
    explicit RtspTestServer(Options options);
    ~RtspTestServer();

    // Returns false when the server did not report ready within timeoutMs.
    bool start(int timeoutMs = 30000);
    void stop();
    bool isRunning() const;

    int port() const { return m_port; }
    // The stream address as the camera serves it, with the codec query.
    QString url() const;

    static QString serverPath();

private:
    Options m_options;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};
