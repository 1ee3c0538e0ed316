/*
 * Buffers received bytes and cuts packets out by their announced size. Callers append what arrived
 * and take packets until none comes back, since one append can complete several.
 */
#include "CamPacketStream.h"

#include <QtEndian>

namespace {
const QByteArray kHeaderBytes = QByteArray::fromHex("3412cdab");
const QByteArray kTrailerBytes = QByteArray::fromHex("09ef7856");
}

void CamPacketStream::append(const QByteArray& bytes)
{
    m_buffer.append(bytes);
}

std::optional<QByteArray> CamPacketStream::takePacket()
{
    for (;;) {
        const qsizetype start = m_buffer.indexOf(kHeaderBytes);
        if (start < 0) {
            // Keep what could be the beginning of a header split over two reads.
            if (m_buffer.size() > kHeaderBytes.size() - 1)
                m_buffer.remove(0, m_buffer.size() - (kHeaderBytes.size() - 1));
            return std::nullopt;
        }
        m_buffer.remove(0, start);
        // The size word at offset 16 is read only once all 20 bytes before the data are here.
        if (m_buffer.size() < kHeaderSize)
            return std::nullopt;
        const quint32 dataSize = qFromLittleEndian<quint32>(m_buffer.constData() + 16);
        if (dataSize > kMaxDataSize) {
            // Dropping one byte breaks this header, so the next search cannot find it again.
            m_buffer.remove(0, 1);
            continue;
        }
        // Four data bytes make a packet of 28.
        const qsizetype total = kHeaderSize + qsizetype(dataSize) + kTrailerSize;
        if (m_buffer.size() < total)
            return std::nullopt;
        if (m_buffer.mid(kHeaderSize + qsizetype(dataSize), kTrailerSize) != kTrailerBytes) {
            m_buffer.remove(0, 1);
            continue;
        }
        QByteArray packet = m_buffer.left(total);
        m_buffer.remove(0, total);
        return packet;
    }
}

QList<QByteArray> CamPacketStream::splitPackets(const QByteArray& bytes)
{
    // A local stream keeps these bytes apart from what another stream has buffered.
    CamPacketStream stream;
    stream.append(bytes);
    QList<QByteArray> packets;
    while (auto packet = stream.takePacket())
        packets.append(*packet);
    return packets;
}
