/*
 * Stands in for a USB camera's control channel, so that the traffic of the code under test can be
 * compared with an expected list. A test scripts replies and failures first, lets the control code
 * run, then compares the log with requests built by the small helper functions. Scripts are keyed
 * by a request's zero-based position, counting writes and failed requests too.
 */
#pragma once

#include "camera/usb/UVCTransport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <ostream>
#include <tuple>

// Records every control request byte for byte and answers reads from a script.
class FakeUVCTransport : public UVCTransport {
public:
    struct Request {
        quint8 bmRequestType;
        quint8 bRequest;
        quint16 wValue;
        quint16 wIndex;
        QByteArray data; // sent bytes for writes, the zeroed buffer's length for reads

        bool operator==(const Request& o) const
        {
            return std::tie(bmRequestType, bRequest, wValue, wIndex, data)
                   == std::tie(o.bmRequestType, o.bRequest, o.wValue, o.wIndex, o.data);
        }
    };

    int request(quint8 bmRequestType, quint8 bRequest, quint16 wValue, quint16 wIndex, QByteArray& data) override
    {
        // Taken before the append, so the first request is number 0 and a write followed by a read
        // has its reply at key 1.
        const int n = requests.size();
        requests.append({bmRequestType, bRequest, wValue, wIndex, bmRequestType == UVCRequest::kDeviceToHost
                                                                      ? QByteArray(data.size(), '\0')
                                                                      : data});
        // The request is already on record here; a failing read leaves the caller's buffer as it
        // was.
        if (failing.contains(n))
            return failing.value(n);
        if (bmRequestType == UVCRequest::kDeviceToHost) {
            // The buffer keeps its length: a 6-byte reply to a 2-byte read is cut to 2 bytes, and
            // a shorter reply leaves the tail untouched.
            const QByteArray reply = replies.value(n, defaultReply);
            data.replace(0, qMin(data.size(), reply.size()), reply.left(data.size()));
        }
        return 0;
    }

    // Reads answer with the reply for their position in the request sequence, or defaultReply.
    QMap<int, QByteArray> replies;
    QByteArray defaultReply;
    // Requests at these positions fail with the given status.
    QMap<int, int> failing;
    QList<Request> requests;
};

inline FakeUVCTransport::Request setCur(quint16 wValue, quint16 wIndex, const QByteArray& data)
{
    return {UVCRequest::kHostToDevice, UVCRequest::kSetCur, wValue, wIndex, data};
}

inline FakeUVCTransport::Request get(quint8 bRequest, quint16 wValue, quint16 wIndex, int length)
{
    return {UVCRequest::kDeviceToHost, bRequest, wValue, wIndex, QByteArray(length, '\0')};
}

inline QByteArray bytes(std::initializer_list<int> values, int length = -1)
{
    QByteArray data;
    for (int v : values)
        data.append(static_cast<char>(v));
    // A length pads with zeros or cuts: {0x34, 0x12} with length 4 gives 34 12 00 00.
    if (length >= 0)
        data.resize(length, '\0');
    return data;
}

// Kept in the global namespace, where GoogleTest's argument-dependent lookup finds it for this
// nested type.
inline void PrintTo(const FakeUVCTransport::Request& r, std::ostream* os)
{
    *os << QStringLiteral("{%1 %2 wValue=%3 wIndex=%4 [%5]}")
               .arg(r.bmRequestType, 2, 16, QLatin1Char('0'))
               .arg(r.bRequest, 2, 16, QLatin1Char('0'))
               .arg(r.wValue, 4, 16, QLatin1Char('0'))
               .arg(r.wIndex, 4, 16, QLatin1Char('0'))
               .arg(QString::fromLatin1(r.data.toHex(' ')))
               .toStdString();
}

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
