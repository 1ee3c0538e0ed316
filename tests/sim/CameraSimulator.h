#pragma once

#include "SimHttpServer.h"
#include "SimPacket.h"
#include "SimSsdpResponder.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>

#include <optional>

// Plays a Wi-Fi document camera on loopback: the TCP command port with its replies and state, the SSDP answer
// and the device-description web server. Every port is chosen by the caller (0: any free port). Usable in
// process by tests and through the velmo-camsim executable.
class CameraSimulator : public QObject {
    Q_OBJECT
public:
    struct Config {
        QHostAddress address{QStringLiteral("127.0.0.1")};
        quint16 commandPort = 0;
        quint16 httpPort = 0;
        quint16 ssdpPort = 0;
        bool ssdp = true;
    };

    // What the camera knows and reports. Tests change it freely between exchanges.
    struct State {
        QString name = QStringLiteral("Velmo Sim");
        QString passcode;                                 // empty: no passcode
        QByteArray handshakeText;                         // empty: the installation's text
        QByteArray adminCredential;                       // empty: the installation's block
        QString macAddress = QStringLiteral("A0B1C2D3E4F5"); // colon-free: it sits in a colon-separated field
        QString bssid = QStringLiteral("F5E4D3C2B1A0");
        QString manufacturer = QStringLiteral("Qorx");
        QString modelName = QStringLiteral("Z41K");
        QString udn = QStringLiteral("uuid:5b1e0000-0000-4000-8000-a0b1c2d3e4f5");
        QString fwVersion = QStringLiteral("2.1.7");
        QString heldBy; // address of the client that holds the camera; empty when free
        int battery = 80;
        bool frozen = false;
        int captureButtonPresses = 0; // presses of the capture button not yet reported, one per status reply
        int brightness = 40;
        int contrast = 16;
        int exposure = 50;
        int exposureMode = 1;
        int cameraMode = 0;
        int frequency = 1; // 1: 50 Hz, 2: 60 Hz
        int bitRate = 8;
        int focusPosition = 0;
        int zoomLevel = 0;
        QList<int> pans;   // pan directions received, 0 up 1 down 2 left 3 right
        QStringList resolutions{QStringLiteral("3840x2160"), QStringLiteral("1920x1080"), QStringLiteral("1280x720"),
                                QStringLiteral("640x480")};
        int resolutionIndex = 1;
        int brightnessMax = 64, brightnessMin = 0;
        int contrastMax = 32, contrastMin = 0;
        int exposureMax = 100, exposureMin = 1;
        // Feature bytes of the profile replies' first data word, in wire order.
        QByteArray profile1 = QByteArray::fromHex("000000c0"); // frequency support, Text / Graphics
        QByteArray profile2 = QByteArray::fromHex("00800000"); // Motion; Macro / Infinite available
        QByteArray profile3 = QByteArray::fromHex("00050000"); // High Quality, Microscope, Normal
        QByteArray configFile;          // content of the network access configuration file
        // A camera with no network yet: it offers its own access point (accessPointName()) and is not on the
        // computer's network, so it answers no SSDP search there. The switch to station mode ends it.
        bool accessPointMode = false;
    };

    struct Received {
        quint32 command = 0;
        QByteArray data;
        QByteArray raw;
    };

    struct FileOpen {
        QString path;
        char mode = 0;
    };

    explicit CameraSimulator(QObject* parent = nullptr);
    ~CameraSimulator() override;

    bool start(const Config& config);
    bool start() { return start(Config()); }
    void stop();

    QHostAddress address() const { return m_config.address; }
    quint16 commandPort() const;
    quint16 httpPort() const;
    quint16 ssdpPort() const;

    State& state() { return m_state; }
    const State& state() const { return m_state; }

    // The description document the web server serves (generated from the state).
    QByteArray descriptionXml() const;
    // The modelDescription text: encoded name, MAC, holder, BSSID in their fields.
    QString modelDescription() const;
    // Replaces every description reply; cleared by clearDescriptionResponse().
    void setDescriptionResponse(int status, const QByteArray& body, const QByteArray& contentType = "text/xml");
    void clearDescriptionResponse();
    int descriptionRequestCount() const { return m_http.requestCount(); }

    // The network name of the camera's own access point: the model's mark and the last six MAC digits.
    QString accessPointName() const;

    // The SSDP answer for this camera, LOCATION naming the description URL on this address and web port.
    QByteArray ssdpAnswer() const;
    void setSsdpAnswerOverride(std::optional<QByteArray> answer) { m_ssdpOverride = std::move(answer); }
    int ssdpSearchCount() const { return m_ssdp.searchCount(); }
    QByteArray lastSsdpSearch() const { return m_ssdp.lastSearch(); }

    // Command port behaviour.
    void setSilent(bool silent) { m_silent = silent; }       // read everything, answer nothing
    void setIgnoredCommands(const QSet<quint32>& commands) { m_ignored = commands; }
    void setReplyChunkSize(int bytes) { m_chunkSize = bytes; } // >0: each reply goes out in pieces of this size
    // On this command the camera drops the connection instead of answering.
    void setCloseOnCommand(std::optional<quint32> command) { m_closeOn = command; }
    // These bytes go out, as they are, in place of the answer to command.
    void setReplyOverride(quint32 command, const QByteArray& bytes) { m_replyOverrides.insert(command, bytes); }
    void disconnectClients();
    int clientCount() const;

    // What the camera received, in order.
    QList<Received> received() const { return m_received; }
    QList<quint32> receivedCommands() const;
    void clearReceived() { m_received.clear(); }
    int passcodeChecks() const { return m_passcodeChecks; }
    int acceptedPasscodeChecks() const { return m_acceptedChecks; }
    QList<FileOpen> fileOpens() const { return m_fileOpens; }
    // The records written into the configuration file, and the passcodes set with the passcode command.
    QList<QByteArray> writtenRecords() const { return m_writtenRecords; }
    QStringList passcodesSet() const { return m_passcodesSet; }
    int upnpUpdates() const { return m_upnpUpdates; }
    // The camera's files as last written, by the path they were opened with.
    QByteArray fileContent(const QString& path) const { return m_files.value(path); }
    int switchModeRequests() const { return m_switchModes; }

    static constexpr const char* kConfigPath = "/mnt/nand/z41k/ZUZNetAccess.conf";

signals:
    void clientConnected();
    void clientDisconnected();
    void commandReceived(quint32 command, const QByteArray& data);
    void passcodeChecked(bool accepted);
    void recordWritten(const QByteArray& record);
    // The camera left access-point mode and is joining the network it was given.
    void switchedToStation();

private:
    void onData(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const SimPacket::Frame& frame);
    void reply(QTcpSocket* socket, const QByteArray& packet);
    QByteArray aliveData();
    QByteArray passcodeReply(const QByteArray& data);
    QByteArray handshakeText() const;
    QByteArray adminCredential() const;
    void applyRecord(const QByteArray& record);
    QByteArray buildConfigFile() const;

    Config m_config;
    State m_state;
    QTcpServer m_commandServer;
    SimHttpServer m_http;
    SimSsdpResponder m_ssdp;
    QList<QPointer<QTcpSocket>> m_clients;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::optional<SimHttpServer::Response> m_descriptionOverride;
    std::optional<QByteArray> m_ssdpOverride;
    bool m_silent = false;
    QSet<quint32> m_ignored;
    int m_chunkSize = 0;
    QList<Received> m_received;
    int m_passcodeChecks = 0;
    int m_acceptedChecks = 0;
    QList<FileOpen> m_fileOpens;
    QList<QByteArray> m_writtenRecords;
    QStringList m_passcodesSet;
    int m_upnpUpdates = 0;
    int m_switchModes = 0;
    std::optional<quint32> m_closeOn;
    QHash<quint32, QByteArray> m_replyOverrides;
    QHash<quint32, QString> m_openFiles; // handle -> path
    QHash<QString, QByteArray> m_files;
    quint32 m_nextHandle = 0x00000101;
    QByteArray m_pendingName; // name of the last written record, applied by the discovery update
    bool m_hasPendingName = false;
};
