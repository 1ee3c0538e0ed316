#pragma once

#include <QByteArray>
#include <QtGlobal>

// Class-specific request codes of the video class, as they appear in a control transfer's setup packet.
namespace UVCRequest {
constexpr quint8 kHostToDevice = 0x21;
constexpr quint8 kDeviceToHost = 0xA1;
constexpr quint8 kSetCur = 0x01;
constexpr quint8 kGetCur = 0x81;
constexpr quint8 kGetMin = 0x82;
constexpr quint8 kGetMax = 0x83;
constexpr quint8 kGetRes = 0x84;
constexpr quint8 kGetLen = 0x85;
constexpr quint8 kGetInfo = 0x86;
constexpr quint8 kGetDef = 0x87;
}

// The one path by which every camera control reaches a USB camera: a control transfer on endpoint 0 with the
// video class's setup fields. Keeping it this narrow lets all request building stay free of the platform.
class UVCTransport {
public:
    virtual ~UVCTransport() = default;

    // Makes the device ready for requests. 0 on success, otherwise a negative status; kExclusiveAccess means
    // someone else holds the device open and requests may still work.
    virtual int open() { return 0; }

    // data.size() is wLength. Host-to-device requests send data as it is; device-to-host requests fill it in
    // place, and bytes the device does not send stay as they were. Returns 0 on success, otherwise a negative
    // status (the negated errno on Linux).
    virtual int request(quint8 bmRequestType, quint8 bRequest, quint16 wValue, quint16 wIndex, QByteArray& data) = 0;

    static constexpr int kExclusiveAccess = -16; // -EBUSY
};
