#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Cuts the bytes a camera sends into whole packets (header 34 12 CD AB, checksum, command, flag, data size N,
// N data bytes, trailer 09 EF 78 56). TCP may deliver a packet in pieces or several at once, so an incomplete
// packet stays buffered until the rest arrives. The announced size is only a claim: a size above the cap or a
// missing trailer marks a false start, and the search for a header goes on from the next byte.
class CamPacketStream {
public:
    // Larger than any reply the cameras send; the configuration-file read asks for at most 0xFFFF bytes.
    static constexpr quint32 kMaxDataSize = 128 * 1024;
    static constexpr int kHeaderSize = 20;
    static constexpr int kTrailerSize = 4;

    void append(const QByteArray& bytes);
    // The next whole packet, header through trailer; none until one is complete.
    std::optional<QByteArray> takePacket();
    void clear() { m_buffer.clear(); }
    qsizetype bufferedBytes() const { return m_buffer.size(); }

    // Every whole packet of bytes, in order; an incomplete rest is dropped.
    static QList<QByteArray> splitPackets(const QByteArray& bytes);

private:
    QByteArray m_buffer;
};
