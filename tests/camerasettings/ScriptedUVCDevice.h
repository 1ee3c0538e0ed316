#pragma once

#include "camera/usb/UVCTransport.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>
#include <optional>
#include <ostream>
#include <tuple>

// A maker USB camera at the request level: answers GET requests from a table keyed by request, selector and unit,
// answers the extension unit's query reads by the query word written before them, and records every request byte
// for byte. Requests arrive on the camera's queue thread; the test reads the record once the queue has settled.
class ScriptedUVCDevice : public UVCTransport {
public:
    struct Request {
        quint8 bmRequestType = 0;
        quint8 bRequest = 0;
        quint16 wValue = 0;
        quint16 wIndex = 0;
        QByteArray data; // the bytes sent, or for a read as many zero bytes as were asked for
        friend bool operator==(const Request& a, const Request& b)
        {
            return std::tie(a.bmRequestType, a.bRequest, a.wValue, a.wIndex, a.data)
                   == std::tie(b.bmRequestType, b.bRequest, b.wValue, b.wIndex, b.data);
        }
    };
    static constexpr quint16 kQuerySelector = 0x0200;

    int request(quint8 bmRequestType, quint8 bRequest, quint16 wValue, quint16 wIndex, QByteArray& data) override
    {
        std::lock_guard lock(m_mutex);
        const bool read = bmRequestType == UVCRequest::kDeviceToHost;
        m_requests.append({bmRequestType, bRequest, wValue, wIndex, read ? QByteArray(data.size(), '\0') : data});
        if (!read) {
            if (wValue == kQuerySelector && data.size() >= 1)
                m_pendingQuery = {quint8(data.at(0)), wIndex};
            return 0;
        }
        QByteArray reply;
        // A query's read follows its write on the same unit; brightness shares the query's selector number.
        if (wValue == kQuerySelector && bRequest == UVCRequest::kGetCur && m_pendingQuery
            && m_pendingQuery->second == wIndex)
            reply = queries.value(m_pendingQuery->first);
        else
            reply = replies.value(key(bRequest, wValue, wIndex));
        m_pendingQuery.reset();
        data.replace(0, qMin(data.size(), reply.size()), reply.left(data.size()));
        return 0;
    }

    static quint64 key(quint8 bRequest, quint16 wValue, quint16 wIndex)
    {
        return quint64(bRequest) << 32 | quint64(wValue) << 16 | wIndex;
    }

    QList<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

    // Set before the camera is used.
    QHash<quint64, QByteArray> replies;
    QHash<quint8, QByteArray> queries;

private:
    mutable std::mutex m_mutex;
    QList<Request> m_requests;
    std::optional<std::pair<quint8, quint16>> m_pendingQuery;
};

inline ScriptedUVCDevice::Request uvcRead(quint8 bRequest, quint16 wValue, quint16 wIndex, int length)
{
    return {UVCRequest::kDeviceToHost, bRequest, wValue, wIndex, QByteArray(length, '\0')};
}

inline ScriptedUVCDevice::Request uvcWrite(quint16 wValue, quint16 wIndex, const QByteArray& data)
{
    return {UVCRequest::kHostToDevice, UVCRequest::kSetCur, wValue, wIndex, data};
}

inline void PrintTo(const ScriptedUVCDevice::Request& r, std::ostream* os)
{
    *os << QStringLiteral("{%1 %2 %3 %4 [%5]}")
               .arg(r.bmRequestType, 2, 16)
               .arg(r.bRequest, 2, 16)
               .arg(r.wValue, 4, 16, QLatin1Char('0'))
               .arg(r.wIndex, 4, 16, QLatin1Char('0'))
               .arg(QString::fromLatin1(r.data.toHex(' ')))
               .toStdString();
}
