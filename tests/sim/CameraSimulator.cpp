/*
 * Answers TCP commands, SSDP searches and web requests from one shared m_state, so a change made
 * over the command port shows in the next description document. Incoming bytes collect in one
 * buffer per socket; onData() cuts them into frames, records them, and then drops the connection,
 * sends a preset reply, stays silent or calls handle(). A new camera name takes two steps: a write
 * to the configuration file stages it, and the discovery update moves it into the state. start()
 * has to come first, since the SSDP location is built from the bound address and port.
 */
#include "CameraSimulator.h"

#include "camera/wifi/AdminCredential.h"
#include "camera/wifi/CamConstants.h"
#include "camera/wifi/RC4Context.h"
#include "camera/wifi/RC4Logic.h"
#include "camera/wifi/UUEncodeLogic.h"

#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamWriter>

using SimPacket::readWord;
using SimPacket::word;

namespace {
constexpr quint32 kNegotiation = 0x80000002;
constexpr quint32 kPassword = 0x8000000C;
constexpr quint32 kSetPasscode = 0x8000000D;
constexpr quint32 kFirmware = 0x80000010;
constexpr quint32 kUpnpUpdate = 0x80000014;
constexpr quint32 kUserMode = 0x80000015;
constexpr quint32 kSetBitRate = 0x80000017;
constexpr quint32 kFOpen = 0x80000603;
constexpr quint32 kFClose = 0x80000604;
constexpr quint32 kFWrite = 0x80000605;
constexpr quint32 kFRead = 0x80000606;
constexpr quint32 kSwitchMode = 0x8000001C;

// Pads with zero bytes to minBytes and then to a multiple of 4: "2.1.7" with minBytes 16 becomes
// 16 bytes. A text that already fits gets no terminating zero.
QByteArray textWords(const QByteArray& text, int minBytes = 0)
{
    QByteArray out = text;
    while (out.size() < minBytes || out.size() % 4)
        out.append('\0');
    return out;
}

// An exposure range of 100 to 1 gives 0x64010000, which word() sends as 00 00 01 64. Limits above
// 255 lose their high bits.
quint32 rangeWord(int max, int min)
{
    // The reply's first data word reads, in hex text, max then min in its two top bytes.
    return (quint32(max & 0xFF) << 24) | (quint32(min & 0xFF) << 16);
}
}

CameraSimulator::CameraSimulator(QObject* parent)
    : QObject(parent)
    , m_http(this)
    , m_ssdp(this)
{
    connect(&m_commandServer, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting clients, so the queue is emptied
        // here.
        while (QTcpSocket* socket = m_commandServer.nextPendingConnection()) {
            m_clients.append(socket);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The missing entry is also how onData() learns that its socket went away during a
                // command.
                m_buffers.remove(socket);
                m_clients.removeAll(socket);
                socket->deleteLater();
                emit clientDisconnected();
            });
            emit clientConnected();
        }
    });
    m_http.setHandler([this](const QByteArray&, const QByteArray& path) {
        // Looked up per request, so it can be set or cleared while the server runs. It answers
        // every path, not just the description's.
        if (m_descriptionOverride)
            return *m_descriptionOverride;
        SimHttpServer::Response response;
        if (path == "/Z41K-INFO.xml") {
            response.body = descriptionXml();
        } else {
            response.status = 404;
            response.contentType = "text/html";
            response.body = "<html><body>Not Found</body></html>";
        }
        return response;
    });
    m_ssdp.setAnswerBuilder([this](const QByteArray& search) -> QByteArray {
        // The override comes before the access-point check, so a test can have it sent in that
        // mode too.
        if (m_ssdpOverride)
            return *m_ssdpOverride;
        // A camera answers only the search for its own device type, and only once it is on a network.
        if (m_state.accessPointMode)
            return {};
        if (!search.contains("ST: " + CamConstants::ssdpSearchTarget().toUtf8()))
            return {};
        return ssdpAnswer();
    });
}

CameraSimulator::~CameraSimulator()
{
    // Aborting the sockets runs the disconnected handler, which uses m_buffers and m_clients. Both
    // are destroyed before m_commandServer, the owner of the sockets, so the sockets must be shut
    // down while the members still exist.
    stop();
}

// Returns false at the first port that cannot be opened; those opened before it stay open until
// stop().
bool CameraSimulator::start(const Config& config)
{
    m_config = config;
    // A file preset by the test is kept. The generated one is a snapshot: later changes to the
    // name or passcode in the state do not rebuild it.
    if (m_state.configFile.isEmpty())
        m_state.configFile = buildConfigFile();
    if (!m_commandServer.listen(config.address, config.commandPort))
        return false;
    if (!m_http.listen(config.address, config.httpPort))
        return false;
    if (config.ssdp && !m_ssdp.bind(config.address, config.ssdpPort))
        return false;
    return true;
}

void CameraSimulator::stop()
{
    // Closing a QTcpServer leaves accepted connections open, so they are ended separately. State,
    // received commands and counters survive a stop.
    disconnectClients();
    m_commandServer.close();
    m_http.close();
    m_ssdp.close();
}

quint16 CameraSimulator::commandPort() const
{
    return m_commandServer.serverPort();
}

quint16 CameraSimulator::httpPort() const
{
    return m_http.port();
}

quint16 CameraSimulator::ssdpPort() const
{
    return m_ssdp.port();
}

void CameraSimulator::disconnectClients()
{
    // abort() emits disconnected at once, and that handler removes the socket from m_clients, so
    // the loop runs over a copy.
    const auto clients = m_clients;
    for (const QPointer<QTcpSocket>& socket : clients) {
        if (socket)
            socket->abort();
    }
}

int CameraSimulator::clientCount() const
{
    return int(m_clients.size());
}

QList<quint32> CameraSimulator::receivedCommands() const
{
    QList<quint32> codes;
    for (const Received& r : m_received)
        codes.append(r.command);
    return codes;
}

// Eight colon-separated fields: name at 0, MAC at 2, holder at 5, BSSID at 7. A free camera gives
// "...:1:A0B1C2D3E4F5:0:0::0:F5E4D3C2B1A0"; the empty holder field keeps the BSSID in its place.
QString CameraSimulator::modelDescription() const
{
    const QString encodedName = UUEncodeLogic().encodeString(m_state.name);
    return QStringList{encodedName, QStringLiteral("1"), m_state.macAddress, QStringLiteral("0"), QStringLiteral("0"),
                       m_state.heldBy, QStringLiteral("0"), m_state.bssid}
        .join(QLatin1Char(':'));
}

QByteArray CameraSimulator::descriptionXml() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("root"));
    // Called right after the start of root, so the namespace is declared on that element and
    // covers its children.
    xml.writeDefaultNamespace(QStringLiteral("urn:schemas-upnp-org:device-1-0"));
    xml.writeStartElement(QStringLiteral("device"));
    xml.writeTextElement(QStringLiteral("deviceType"), CamConstants::ssdpSearchTarget());
    xml.writeTextElement(QStringLiteral("friendlyName"), m_state.name);
    xml.writeTextElement(QStringLiteral("manufacturer"), m_state.manufacturer);
    xml.writeTextElement(QStringLiteral("modelName"), m_state.modelName);
    xml.writeTextElement(QStringLiteral("modelDescription"), modelDescription());
    xml.writeTextElement(QStringLiteral("UDN"), m_state.udn);
    xml.writeTextElement(QStringLiteral("fwversion"), m_state.fwVersion);
    xml.writeTextElement(QStringLiteral("usePasscode"), m_state.passcode.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

void CameraSimulator::setDescriptionResponse(int status, const QByteArray& body, const QByteArray& contentType)
{
    // The struct takes the content type before the body, the reverse of this method's parameters.
    m_descriptionOverride = SimHttpServer::Response{status, contentType, body};
}

void CameraSimulator::clearDescriptionResponse()
{
    m_descriptionOverride.reset();
}

QString CameraSimulator::accessPointName() const
{
    // The default MAC A0B1C2D3E4F5 gives "QorxTk4W-D3E4F5".
    return QStringLiteral("QorxTk4W-") + m_state.macAddress.right(6).toUpper();
}

QByteArray CameraSimulator::ssdpAnswer() const
{
    QString location = QStringLiteral("http://%1").arg(m_config.address.toString());
    if (httpPort() != 80)
        location += QStringLiteral(":%1").arg(httpPort());
    location += QStringLiteral("/Z41K-INFO.xml");
    const QString target = CamConstants::ssdpSearchTarget();
    // %2 fills both ST and the end of USN. Passing the three values in one arg() call keeps a
    // percent sign inside a value from being taken for a placeholder.
    return QStringLiteral("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\nLOCATION: %1\r\n"
                          "SERVER: Linux/4.9 UPnP/1.0 camsim/1.0\r\nST: %2\r\nUSN: %3::%2\r\n\r\n")
        .arg(location, target, m_state.udn)
        .toUtf8();
}

void CameraSimulator::onData(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    // One read may bring several frames or part of one; take() leaves an unfinished frame in the
    // buffer for the next read.
    while (auto frame = SimPacket::take(buffer)) {
        m_received.append({frame->command, frame->data, frame->raw});
        emit commandReceived(frame->command, frame->data);
        // An unset m_closeOn equals no command. After abort() the buffer entry is gone and the
        // reference to it is dead, hence the immediate return.
        if (m_closeOn == frame->command) {
            socket->abort();
            return;
        }
        // Checked before the silent flag and the ignored set, so a preset reply goes out even
        // then. The command does not reach handle() and leaves the state unchanged.
        if (m_replyOverrides.contains(frame->command)) {
            reply(socket, m_replyOverrides.value(frame->command));
            continue;
        }
        // Silent or ignored commands are still recorded and signalled, but they change no state.
        if (!m_silent && !m_ignored.contains(frame->command))
            handle(socket, *frame);
        if (!m_buffers.contains(socket))
            return; // the handler dropped the connection
    }
}

void CameraSimulator::reply(QTcpSocket* socket, const QByteArray& packet)
{
    if (m_chunkSize <= 0) {
        socket->write(packet);
        return;
    }
    // With a chunk size of 10, a 28-byte packet goes out as 10, 10 and 8 bytes. Flushing and
    // waiting up to 100 ms pushes a piece out before the next is queued, so the client has to cope
    // with partial frames.
    for (qsizetype i = 0; i < packet.size(); i += m_chunkSize) {
        socket->write(packet.mid(i, m_chunkSize));
        socket->flush();
        socket->waitForBytesWritten(100);
    }
}

QByteArray CameraSimulator::handshakeText() const
{
    return m_state.handshakeText.isEmpty() ? RC4Logic::handshakeText() : m_state.handshakeText;
}

QByteArray CameraSimulator::adminCredential() const
{
    return m_state.adminCredential.isEmpty() ? AdminCredential::value() : m_state.adminCredential;
}

// Tells three requests apart by size and leading words: administrator credential (1, 1), passcode
// proof (0, 1), and a short zero request that passes only when no passcode is set. An unknown
// shape is refused but still counted as a check.
QByteArray CameraSimulator::passcodeReply(const QByteArray& data)
{
    const quint32 first = readWord(data, 0);
    const quint32 second = readWord(data, 4);
    if (data.size() == 64 && first == 1 && second == 1) {
        // The administrator credential of the configuration-file sequence.
        const bool ok = data.mid(8, AdminCredential::kSize) == adminCredential();
        // Returns before the counters and the signal, so passcodeChecks() covers passcode attempts
        // only.
        return SimPacket::buildWords(kPassword, {ok ? 1u : 0u});
    }
    bool accepted = false;
    if (data.size() == 64 && first == 0 && second == 1) {
        // The 64 bytes are two words, 32 random bytes from offset 8 and 24 encrypted bytes from
        // offset 40. RC4 is its own inverse, so encrypting the last part with passcode plus random
        // as key gives back the handshake text if the client used the same passcode.
        const QByteArray random = data.mid(8, 32);
        RC4Context context(m_state.passcode.toLatin1() + random);
        accepted = context.encrypt(data.mid(40, 24)) == handshakeText();
    } else if (data.size() <= 4 && readWord(data, 0) == 0) {
        accepted = m_state.passcode.isEmpty();
    }
    ++m_passcodeChecks;
    if (accepted)
        ++m_acceptedChecks;
    emit passcodeChecked(accepted);
    return SimPacket::buildWords(kPassword, {accepted ? 1u : 0u});
}

// Not const: building the reply uses up one button press. With two presses pending, two replies
// carry the bit and the third does not.
QByteArray CameraSimulator::aliveData()
{
    // Bytes not set below stay zero. Frozen and manual exposure share byte 0, so both together
    // give 0x20 | 0x02 = 0x22.
    QByteArray data(44, '\0');
    // Status byte 0, bit 5: the picture is frozen.
    if (m_state.frozen)
        data[0] = char(0x20);
    // Status byte 0, bit 1: exposure is manual.
    if (m_state.exposureMode == 0)
        data[0] = char(data[0] | 0x02);
    // One byte per setting: only the low 8 bits of the value are sent.
    data[14] = char(m_state.exposure);
    data[15] = char(m_state.brightness);
    data[16] = char(m_state.contrast);
    data[36] = char(m_state.cameraMode);
    // Status byte 39, bit 1: the capture button was pressed since the last status reply.
    if (m_state.captureButtonPresses > 0) {
        --m_state.captureButtonPresses;
        data[39] = char(0x02);
    }
    data[41] = char(m_state.frequency);
    return data;
}

// Writes the layout that applyRecord() reads. The size bytes count the terminating zero: an
// encoded name of 10 characters and no passcode give 3 + 11 + 1 + 1 = 16 bytes, with no padding.
QByteArray CameraSimulator::buildConfigFile() const
{
    const QByteArray name = UUEncodeLogic().encodeString(m_state.name).toUtf8() + '\0';
    const QByteArray passcode = m_state.passcode.toUtf8() + '\0';
    QByteArray record;
    record.append(char(1));
    record.append(char(0));
    record.append(char(name.size()));
    record.append(name);
    record.append(char(passcode.size()));
    record.append(passcode);
    while (record.size() % 4)
        record.append('\0');
    return record;
}

void CameraSimulator::applyRecord(const QByteArray& record)
{
    // major, minor, name size, name, passcode size, passcode: read only what the record holds.
    if (record.size() < 4)
        return;
    // Read as unsigned, since a plain char may be signed and would turn a size of 200 into -56.
    const int n = quint8(record[2]);
    // The passcode size sits at index 3 + n and must exist: a name size of 11 needs at least 15
    // bytes. A record that is too short changes neither the pending name nor the configuration
    // file.
    if (3 + n >= record.size())
        return;
    const QByteArray name = record.mid(3, n);
    const int m = quint8(record[3 + n]);
    const QByteArray passcode = record.mid(4 + n, m);
    // Still encoded, and cut at the first zero byte if there is one. The visible name stays as it
    // was until kUpnpUpdate.
    m_pendingName = name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
    m_hasPendingName = true;
    m_state.configFile = record;
    Q_UNUSED(passcode);
}

// Cases that return have sent their own reply; cases that break share the single zero word at the
// end.
void CameraSimulator::handle(QTcpSocket* socket, const SimPacket::Frame& frame)
{
    const QByteArray& d = frame.data;
    // Zero when the frame has no data, because readWord() counts missing bytes as 0.
    const quint32 value = readWord(d, 0);
    const quint32 cmd = frame.command;
    switch (cmd) {
    case kNegotiation:
        reply(socket, SimPacket::buildWords(cmd, {102}));
        return;
    case kPassword:
        reply(socket, passcodeReply(d));
        return;
    case 0x80000411: // alive: the current settings
        reply(socket, SimPacket::build(cmd, aliveData()));
        return;
    case 0x8000040E:
        reply(socket, SimPacket::buildWords(cmd, {quint32(m_state.battery)}));
        return;
    case kFirmware:
        reply(socket, SimPacket::build(cmd, textWords(m_state.fwVersion.toLatin1(), 16)));
        return;
    case 0x80000400:
        reply(socket, SimPacket::buildWords(cmd, {quint32(m_state.brightness)}));
        return;
    case 0x80000401:
        reply(socket, SimPacket::buildWords(cmd, {quint32(m_state.contrast)}));
        return;
    case 0x80000409:
        reply(socket, SimPacket::buildWords(cmd, {quint32(m_state.exposure)}));
        return;
    case 0x80000405:
        reply(socket, SimPacket::buildWords(cmd, {quint32(m_state.cameraMode)}));
        return;
    case 0x8000040D:
        reply(socket, SimPacket::buildWords(cmd, {quint32(m_state.frequency)}));
        return;
    case 0x8000041B:
        reply(socket, SimPacket::buildWords(cmd, {quint32(m_state.bitRate)}));
        return;
    case 0x80000406:
        reply(socket, SimPacket::buildWords(cmd, {quint32(m_state.focusPosition)}));
        return;
    case 0x8000041A:
        // A fixed range, 0xFF010000, while the three ranges below come from the state.
        reply(socket, SimPacket::buildWords(cmd, {rangeWord(255, 1)}));
        return;
    case 0x80000412:
        reply(socket, SimPacket::buildWords(cmd, {rangeWord(m_state.brightnessMax, m_state.brightnessMin)}));
        return;
    case 0x80000413:
        reply(socket, SimPacket::buildWords(cmd, {rangeWord(m_state.contrastMax, m_state.contrastMin)}));
        return;
    case 0x80000415:
        reply(socket, SimPacket::buildWords(cmd, {rangeWord(m_state.exposureMax, m_state.exposureMin)}));
        return;
    case 0x80000416:
        // The profile bytes go out in the order they are stored; buildWords() would need them as
        // numbers and send the low byte first.
        reply(socket, SimPacket::build(cmd, m_state.profile1));
        return;
    case 0x80000417:
        reply(socket, SimPacket::build(cmd, m_state.profile2));
        return;
    case 0x80000419:
        reply(socket, SimPacket::build(cmd, m_state.profile3));
        return;
    case 0x80000410: // resolution list: a word, then the list text
        // The default list has four entries and 36 characters, so the data is the word 4 plus 36
        // bytes, without padding.
        reply(socket, SimPacket::build(cmd, word(quint32(m_state.resolutions.size()))
                                                + textWords(m_state.resolutions.join(QLatin1Char(',')).toLatin1())));
        return;
    case 0x8000040F: { // current resolution: a word, then the text in the next three words
        // An index outside the list gives an empty text, sent as 12 zero bytes.
        const QByteArray text = m_state.resolutions.value(m_state.resolutionIndex).toLatin1();
        reply(socket, SimPacket::build(cmd, word(quint32(m_state.resolutionIndex)) + textWords(text, 12)));
        return;
    }
    // The setters store the word as received, without limiting it to the ranges reported above, so
    // a test sees exactly what the client sent.
    case 0x80000207: m_state.brightness = int(value); break;
    case 0x8000020A: m_state.contrast = int(value); break;
    case 0x80000216: m_state.exposure = int(value); break;
    case 0x80000215: m_state.exposureMode = int(value); break;
    case 0x8000021C: m_state.resolutionIndex = int(value); break;
    case kSetBitRate: m_state.bitRate = int(value); break;
    case 0x80000210: m_state.cameraMode = int(value); break;
    case 0x8000021B: m_state.frequency = int(value); break;
    case 0x80000211:
        // Only mode 3 with a second word moves the focus; other requests are acknowledged without
        // a state change.
        if (d.size() >= 8 && value == 3)
            m_state.focusPosition = int(readWord(d, 4));
        break;
    // Zero zooms in by one step and any other value zooms out; the level has no limits.
    case 0x80000212: m_state.zoomLevel += value == 0 ? 1 : -1; break;
    case 0x80000213: m_state.pans.append(int(value)); break;
    case 0x8000021D: m_state.frozen = value == 1; break;
    case kUserMode: break;
    case kFOpen: {
        // The path fills a 256-byte field and ends at its first zero byte, or at the end of the
        // field if there is none. The mode character follows at offset 256 and is recorded as 0
        // when absent.
        const QByteArray pathField = d.left(256);
        const qsizetype end = pathField.indexOf('\0');
        const QString path = QString::fromLatin1(end < 0 ? pathField : pathField.left(end));
        m_fileOpens.append({path, d.size() > 256 ? d[256] : char(0)});
        m_openFiles.insert(m_nextHandle, path);
        // The path was stored under this same number; the increment afterwards makes the next open
        // get a new handle. The first is 0x101.
        reply(socket, SimPacket::buildWords(cmd, {m_nextHandle++}));
        return;
    }
    case kFRead:
        // Returns the whole configuration file, whatever handle the request names.
        reply(socket, SimPacket::build(cmd, m_state.configFile));
        return;
    case kFWrite: {
        const quint32 length = readWord(d, 4);
        // Takes the smaller of the stated length and the bytes present. A length of 14 drops the
        // two padding bytes of a 16-byte payload; a length of 100 with 12 bytes present gives 12.
        // Clamping at 0 before the unsigned cast keeps a frame shorter than 8 bytes from wrapping
        // to a huge size.
        const QByteArray record = d.mid(8, qsizetype(std::min<quint32>(length, quint32(std::max<qsizetype>(d.size() - 8, 0)))));
        m_writtenRecords.append(record);
        // A handle that is not open counts as the configuration file. A write replaces the stored
        // content and does not append.
        const QString path = m_openFiles.value(value, QString::fromLatin1(kConfigPath));
        m_files.insert(path, record);
        if (path == QLatin1String(kConfigPath))
            applyRecord(record);
        emit recordWritten(record);
        break;
    }
    case kFClose:
        m_openFiles.remove(value);
        reply(socket, SimPacket::build(cmd));
        return;
    case kSetPasscode: {
        const quint32 length = readWord(d, 4);
        // The text starts after two words and is capped at 255 bytes; mid() stops at the end of
        // the data. A length of 0 removes the passcode, and the short zero request in
        // passcodeReply() then passes.
        QByteArray passcode = d.mid(8, qsizetype(std::min<quint32>(length, 255)));
        if (passcode.indexOf('\0') >= 0)
            passcode.truncate(passcode.indexOf('\0'));
        m_passcodesSet.append(QString::fromLatin1(passcode));
        m_state.passcode = QString::fromLatin1(passcode);
        break;
    }
    case kSwitchMode:
        ++m_switchModes;
        if (m_state.accessPointMode) {
            // The access point goes down, and with it the connection over it, once the answer is out.
            m_state.accessPointMode = false;
            // Runs from the event loop, after the zero reply below has been written.
            // disconnectFromHost() lets pending bytes go out first, where abort() would discard
            // them.
            QTimer::singleShot(0, this, [this] {
                const auto clients = m_clients;
                for (const QPointer<QTcpSocket>& client : clients) {
                    if (client)
                        client->disconnectFromHost();
                }
                emit switchedToStation();
            });
        }
        break;
    case kUpnpUpdate:
        ++m_upnpUpdates;
        // Without a staged name the update is only counted and acknowledged. Otherwise the decoded
        // name appears in the next description document.
        if (m_hasPendingName) {
            m_state.name = UUEncodeLogic().decodeString(QString::fromUtf8(m_pendingName));
            m_hasPendingName = false;
        }
        reply(socket, SimPacket::build(cmd));
        return;
    default:
        // Unknown commands get an empty reply, so a client waiting for an answer is not held up.
        reply(socket, SimPacket::build(cmd));
        return;
    }
    reply(socket, SimPacket::buildWords(cmd, {0}));
}
