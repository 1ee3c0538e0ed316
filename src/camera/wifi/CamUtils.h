#pragma once

#include "CamConstants.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Packet building and reading for the camera command channel, and the builder of the setting commands. The
// fields are set by the screen that asks for a packet, in the same step on the main thread.
class CamUtils {
public:
    static CamUtils& shared();
    static void resetShared();

    QString camResolutionType;
    QString camResolutionIndex;
    QString camExposureMode;
    QString camBitRate;
    QString camModeType;
    QString imageFrequency;
    int currentFocusValue = 0;
    QString updatedCamPasscode;

    // Hex text to bytes for packet building: odd text gets a leading "0"; a pair not starting with a hex digit
    // gives 0, otherwise the pair is read as far as its characters are hex digits.
    static QByteArray dataFromHexString(const QString& hexText);
    // An 8-character hex word with its four bytes reversed (wire order <-> numeric order).
    static QString swapWordBytes(const QString& word);
    // Sum modulo 2^32 of the given words (command, flag, data size, data words).
    static quint32 calucalteCheckSumFor(const CommandWords& commands);
    // Checksum of the hex text from the command word through the data, as a lower-case wire-order word.
    static QString calculateCheckSumFor(const QString& command);
    // One whole packet's hex text to the reply dictionary ("Command", "DataSize", "Value<n>", "responseString").
    // Reads only the words the text holds, whatever size the peer announces.
    static QVariantMap parseResponse(const QString& hexString);
    // Base-16 text to a number; 0 for empty or non-hex text.
    static qint64 converHexToDecFor(const QString& value);

    // The whole packet of a setting or query command; empty for a name the builder has no row for, and for
    // values it refuses (focus position 0, a resolution index or passcode that is not a decimal number).
    CommandWords commandWords(const QString& commandType, quint32 value) const;

    // The list without repetitions, first occurrences in order.
    static QStringList uniqueStrings(const QStringList& list);

    // A word array as the bytes on the wire, each word least significant byte first.
    static QByteArray bytesFromWords(const CommandWords& words);
    // A 32-bit value as its wire-order hex word ("15000080" for 0x80000015).
    static QString hexWord(quint32 value);
    // A packet in hex-text form: header, the checksum of body, body, trailer, as bytes.
    static QByteArray packetFromHexBody(const QString& body);

    // A text through the application's translation table; the key itself when it has no translation.
    static QString localizedString(const char* key);
};
