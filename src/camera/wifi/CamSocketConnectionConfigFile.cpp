// The name and passcode change of CamSocketConnection: the configuration-file commands and the sequence that
// chains them on the camera's replies. The file holds the passcode, so neither its content nor the data of a
// packet that carries a secret reaches a log line.
#include "CamSocketConnection.h"

#include "AdminCredential.h"
#include "camera/protocol/CamCommandCode.h"
#include "camera/protocol/CamConfigFilePackets.h"
#include "CamUtils.h"
#include "camera/protocol/HexString.h"

#include "core/Singleton.h"
#include "core/Timing.h"

#include <QTcpSocket>

#include <algorithm>

namespace {
// Travels with each change packet into the write queue. It limits the sending only; the wait for
// the camera's answer is timed by m_changeGuard.
constexpr double kWriteTimeoutSeconds = 10.0;
// The camera needs a moment after closing the file it has read before it opens it for writing.
constexpr double kReopenPauseSeconds = 4.0;
// A step of the change the camera leaves unanswered this long ends the change (longer than the reopen pause).
constexpr double kChangeStepSeconds = 10.0;
// Looked for anywhere in the hex text of a close reply. It has no letters, so the case of the hex
// text does not matter.
const QString kClosedWithoutData = QStringLiteral("0506008004060080");

}

// Sends only the negotiation. The configuration-file commands follow from handleChangeReply, once
// the passcode check has set m_changeRunning. The checks come before the first assignment, so a
// refused call leaves an earlier change's state as it was.
bool CamSocketConnection::startCameraChange(bool changeName, const QString& encodedName, bool changePasscode,
                                            const QString& newPasscode)
{
    if (!changeName && !changePasscode)
        return false;
    if (!gcdSocket || gcdSocket->state() != QAbstractSocket::ConnectedState) {
        VLOG_ERROR(QStringLiteral("No camera connection for the change"));
        return false;
    }
    // The record carries name and passcode together, so the one that stays the same is filled in
    // from what the connection holds. A name-only change, for example, writes the new name beside
    // the passcode in use now.
    const QString name = changeName ? encodedName : updatedCameraName;
    const QString passcode = changePasscode ? newPasscode : updatedCameraPasscode();
    if (!CamConfigFilePackets::fitsRecord(name, passcode)) {
        VLOG_ERROR(QStringLiteral("The camera name or passcode is too long for the camera's record"));
        return false;
    }
    m_isNameChange = changeName;
    updatedCameraName = name;
    m_isPasscodeChange = changePasscode;
    m_newPasscode.set(changePasscode ? newPasscode : QString());
    // Stays false through the handshake, so that handleChangeReply leaves the reply to the first
    // passcode check alone instead of taking it for the administrator check.
    m_changeRunning = false;
    // Must start false: the first open reply then leads to the read. A leftover true would send
    // the write on the handle opened for reading.
    isReadPermission = false;
    filePath.clear();
    m_step = HandshakeStep::Negotiating;
    m_changeGuard.start(Timing::ms(kChangeStepSeconds));
    commandCallFor(QStringLiteral("ProtocolNegotiationCommand"));
    return true;
}

// The way out for each packet of the sequence after the handshake. When the packet cannot be
// queued the change has already been ended and its state cleared on return, so callers make this
// their last action.
void CamSocketConnection::writeChangePacket(const QByteArray& packet, const QString& label, bool carriesSecret)
{
    m_step = HandshakeStep::Ready;
    aliveTimer.stop();
    // Restarted per packet, so the limit applies to one step and not to the whole sequence.
    m_changeGuard.start(Timing::ms(kChangeStepSeconds));
    VLOG_INFO(label + (carriesSecret ? CamConfigFilePackets::loggable(packet) : hexString(packet)));
    if (!writeBytes(packet, kWriteTimeoutSeconds))
        failChange(QStringLiteral("no connected camera"));
}

void CamSocketConnection::changeUserMode()
{
    writeChangePacket(CamConfigFilePackets::changeUserMode(), QStringLiteral("User change command~~~~~~~~~~~~~"), false);
}

void CamSocketConnection::adminPasswordCheck()
{
    writeChangePacket(CamConfigFilePackets::adminPasswordCheck(AdminCredential::value()),
                      QStringLiteral("Admin password~~~~~~~~~~~~~"), true);
}

void CamSocketConnection::fOpenCommand(bool isReadOnly)
{
    writeChangePacket(CamConfigFilePackets::fOpen(QString::fromLatin1(CamConfigFilePackets::kNetAccessConfigPath),
                                                  isReadOnly),
                      QStringLiteral("fOpen command~~~~~~~~~~~~~"), false);
}

void CamSocketConnection::fReadCommandWith(const QString& fPath)
{
    // Marks the reading pass: the next close reply reopens the file, and the open reply after that
    // starts the write.
    isReadPermission = true;
    Q_UNUSED(fPath);
    writeChangePacket(CamConfigFilePackets::fRead(filePath), QStringLiteral("fRead command~~~~~~~~~~~~~"), false);
}

void CamSocketConnection::fWriteCommandWith(const QString& fPath)
{
    // Cleared before the write goes out, so that the close after it moves on to the final steps.
    // Left true, that close would open the file again and the sequence would loop.
    isReadPermission = false;
    const QString passcode = m_isPasscodeChange ? m_newPasscode.value() : updatedCameraPasscode();
    // Built from the values held now; the fit was checked at the start, but the held passcode can
    // be replaced in between.
    const auto record = CamConfigFilePackets::nameAndPasscodeRecord(updatedCameraName, passcode);
    if (!record) {
        failChange(QStringLiteral("the camera name or passcode does not fit the record"));
        return;
    }
    // Both sizes include the terminating zero byte: the passcode "1234" counts as 5.
    const QByteArray nameBytes = updatedCameraName.toUtf8() + '\0';
    const int passcodeSize = int(passcode.toUtf8().size()) + 1;
    VLOG_INFO(QStringLiteral("~~~~~~~~defaualtPasswordSize: %1").arg(passcodeSize, 2, 16, QLatin1Char('0')));
    VLOG_INFO(QStringLiteral("~~~~~~~~updatedCameraName: ") + updatedCameraName);
    VLOG_INFO(QStringLiteral("Hex String:") + hexString(nameBytes));
    // Four single bytes (major, minor and the two sizes) stand beside the texts. Name "Lab" and
    // passcode "1234" take 4 + 4 + 5 = 13 bytes, so a record of 40 bytes would have 27 of padding,
    // logged as 54 hex digits.
    const qsizetype padding = record->size() - (4 + nameBytes.size() + passcodeSize);
    if (padding > 0)
        VLOG_INFO(QStringLiteral("remainderBal == %1").arg(padding * 2));

    const QByteArray packet = CamConfigFilePackets::fWrite(fPath, *record);
    const QString hex = hexString(packet);
    // One line per part; the passcode bytes, the checksum summed over them and the record stay out of the log.
    VLOG_INFO(QStringLiteral("Header ~~~~~:") + hex.mid(0, 8));
    // Offsets count hex digits, two to a byte, so this is bytes 8 to 11. The jump from digit 8 to
    // 16 leaves out the checksum.
    VLOG_INFO(QStringLiteral("Command ~~~~~:") + hex.mid(16, 8));
    VLOG_INFO(QStringLiteral("flag ~~~~~:") + hex.mid(24, 8));
    VLOG_INFO(QStringLiteral("DataSize ~~~~~:") + hex.mid(32, 8));
    VLOG_INFO(QStringLiteral("Filename ~~~~~:") + hex.mid(40, 8));
    VLOG_INFO(QStringLiteral("name info Size ~~~~~:") + hex.mid(48, 8));
    VLOG_INFO(QStringLiteral("major ~~~~~:") + hex.mid(56, 2));
    VLOG_INFO(QStringLiteral("minor ~~~~~:") + hex.mid(58, 2));
    VLOG_INFO(QStringLiteral("cam name size ~~~~~:") + hex.mid(60, 2));
    VLOG_INFO(QStringLiteral("cam name ~~~~~:") + hexString(nameBytes));
    VLOG_INFO(QStringLiteral("pwd size ~~~~~:") + QStringLiteral("%1").arg(passcodeSize, 2, 16, QLatin1Char('0')));
    VLOG_INFO(QStringLiteral("write file data ~~~~~: %1 zero bytes").arg(std::max<qsizetype>(padding, 0)));
    writeChangePacket(packet, QStringLiteral("fWrite command~~~~~~~~~~~~~"), true);
}

void CamSocketConnection::fCloseCommandWith(const QString& fPath)
{
    writeChangePacket(CamConfigFilePackets::fClose(fPath), QStringLiteral("fClose command~~~~~~~~~~~~~"), false);
}

void CamSocketConnection::setAdminPassCode()
{
    const auto packet = CamConfigFilePackets::setAdminPassCode(m_newPasscode.value());
    if (!packet) {
        failChange(QStringLiteral("the passcode is too long"));
        return;
    }
    writeChangePacket(*packet, QStringLiteral("Set Password command~~~~~~~~~~~~~"), true);
}

void CamSocketConnection::updateUPnPDiscovery()
{
    writeChangePacket(CamConfigFilePackets::updateUPnPDiscovery(), QStringLiteral("UPnP update command~~~~~~~~~~~~~"),
                      false);
}

// Advances the sequence by one step per reply: user mode, administrator check, open, read, close,
// pause, open, write, close, then the passcode if it changes, and the UPnP update. True means the
// reply was used up here, even if it ended the change; false leaves it to the caller.
bool CamSocketConnection::handleChangeReply(const QString& hex, const QVariantMap& reply)
{
    // Replies of the sequence count only while one runs, that is after the camera accepted the passcode.
    if (!m_changeRunning)
        return false;
    const QString command = reply.value(QStringLiteral("Command")).toString();
    // The first data word: digits 40 to 47 are bytes 20 to 23, right after the five header words.
    // It counts only when hasDataWord confirms at least 4 data bytes.
    const QString firstWord = hex.mid(40, 8);
    const bool hasDataWord = CamUtils::converHexToDecFor(reply.value(QStringLiteral("DataSize")).toString()) >= 4;

    if (command == CamCommandCode::replyText(CamCommandCode::kUserChange)) {
        VLOG_INFO(QStringLiteral("User change response command~~~~~~~~~~~~~: ") + hex);
        adminPasswordCheck();
    } else if (command == CamCommandCode::replyText(CamCommandCode::kPasscodeCheck)) {
        // The camera's own passcode check has the same reply code; with a change running, this one
        // answers adminPasswordCheck.
        VLOG_INFO(QStringLiteral("Password response command~~~~~~~~~~~~~: ") + hex);
        if (hasDataWord && firstWord == QLatin1String("01000000"))
            fOpenCommand(true);
        else
            failChange(QStringLiteral("the camera refused the administrator credential"));
    } else if (command == CamCommandCode::replyText(CamCommandCode::kFileOpen)) {
        VLOG_INFO(QStringLiteral("fOpen response command~~~~~~~~~~~~~: ") + hex);
        if (!hasDataWord || !CamConfigFilePackets::isValidHandle(firstWord)) {
            failChange(QStringLiteral("the camera opened no file"));
            return true;
        }
        // Kept as the hex text the camera sent and handed back in the read, write and close
        // commands. The second open replaces it.
        filePath = firstWord;
        VLOG_INFO(QStringLiteral("Updated file path: ") + filePath);
        // Both opens are answered alike; the flag tells them apart, false for the first and true
        // for the second.
        if (isReadPermission)
            fWriteCommandWith(filePath);
        else
            fReadCommandWith(filePath);
    } else if (command == CamCommandCode::replyText(CamCommandCode::kFileRead)) {
        // The file's content holds the passcode: only header to data size are logged.
        VLOG_INFO(QStringLiteral("fRead response command~~~~~~~~~~~~~: ")
                  + CamConfigFilePackets::loggable(QByteArray::fromHex(hex.toLatin1())));
        // The content read is not used: fWriteCommandWith builds the whole record from the name
        // and passcode.
        fCloseCommandWith(filePath);
    } else if (command == CamCommandCode::replyText(CamCommandCode::kFileWrite)) {
        VLOG_INFO(QStringLiteral("fWrite response command~~~~~~~~~~~~~: ") + hex);
        fCloseCommandWith(filePath);
    } else if (command == CamCommandCode::replyText(CamCommandCode::kFileClose)) {
        if (!hex.contains(kClosedWithoutData)) {
            failChange(QStringLiteral("the camera did not close the file"));
            return true;
        }
        VLOG_INFO(QStringLiteral("fClose response command~~~~~~~~~~~~~: ") + hex);
        filePath.clear();
        if (isReadPermission) {
            // Nothing is sent during the pause, so the guard needs a full new term. If the close
            // took 7 s to be answered, the 3 s left would run out before the 4 s pause ended.
            m_changeGuard.start(Timing::ms(kChangeStepSeconds));
            // The change may end during the pause, hence the second look at m_changeRunning; with
            // this as context, the call is dropped if the connection is destroyed.
            QTimer::singleShot(Timing::ms(kReopenPauseSeconds), this, [this] {
                if (m_changeRunning)
                    fOpenCommand(false);
            });
        } else if (m_isPasscodeChange) {
            setAdminPassCode();
        } else {
            updateUPnPDiscovery();
        }
    } else if (command == CamCommandCode::replyText(CamCommandCode::kSetPasscode)) {
        VLOG_INFO(QStringLiteral("Set Passcode response command~~~~~~~~~~~~~: ") + hex);
        updateUPnPDiscovery();
    } else if (command == CamCommandCode::replyText(CamCommandCode::kUpnpUpdate)) {
        VLOG_INFO(QStringLiteral("UPnP update response command~~~~~~~~~~~~~: ") + hex);
        // Finished before the delegate hears of it, so the delegate finds no change running and
        // the new passcode already in use.
        finishChange();
        if (auto* delegate = m_delegate.get())
            delegate->updateCameraNameMessage();
    } else {
        return false;
    }
    return true;
}

// Leaves m_newPasscode to the callers, and keeps updatedCameraName because a later passcode-only
// change writes it again.
void CamSocketConnection::clearChangeState()
{
    m_changeGuard.stop();
    m_isNameChange = false;
    m_isPasscodeChange = false;
    isReadPermission = false;
    filePath.clear();
    m_changeRunning = false;
}

void CamSocketConnection::finishChange()
{
    // The camera has the new passcode now; later checks on this connection use it.
    if (m_isPasscodeChange) {
        // Has to come before m_newPasscode is emptied and clearChangeState resets
        // m_isPasscodeChange.
        setUpdatedCameraPasscode(m_newPasscode.value());
        // While this is set, later connections check with the passcode held here and not the
        // stored one.
        m_userEntertedPasscode = true;
        keepAcceptedPasscode();
    }
    m_newPasscode.set(QString());
    clearChangeState();
}

// Resets this side only: the passcode in use stays, and nothing is sent to the camera to undo
// steps it has already taken. The delegate is told last, when the state is already cleared.
void CamSocketConnection::failChange(const QString& reason)
{
    VLOG_ERROR(QStringLiteral("Camera name or passcode change ended: ") + reason);
    m_newPasscode.set(QString());
    clearChangeState();
    if (auto* delegate = m_delegate.get())
        delegate->cameraChangeFailedWithReason(reason);
}
