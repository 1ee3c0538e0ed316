#pragma once

#include "V4L2Ops.h"

#include "camera/usb/USBPlugInInterface.h"
#include "camera/usb/UVCTransport.h"

#include <QHash>
#include <QMutex>

#include <memory>
#include <optional>

// Carries control requests to a camera while the uvcvideo driver stays bound, so capture keeps working.
// Extension-unit requests go through UVCIOC_CTRL_QUERY; processing-unit and camera-terminal requests become
// the matching V4L2 controls. wIndex's high byte names the entity, its low byte the VideoControl interface.
class V4L2UVCTransport : public UVCTransport {
public:
    V4L2UVCTransport(std::shared_ptr<USBPlugInInterface> plugIn, V4L2Ops ops);
    ~V4L2UVCTransport() override;

    int open() override;
    int request(quint8 bmRequestType, quint8 bRequest, quint16 wValue, quint16 wIndex, QByteArray& data) override;

private:
    struct Node {
        const VideoControlInterface* controls = nullptr;
        int fd = -1;
    };

    int extensionUnitRequest(int fd, quint8 unit, quint8 selector, quint8 bRequest, QByteArray& data);
    int standardControlRequest(int fd, UVCEntityType type, quint8 selector, quint8 bRequest, QByteArray& data);
    std::optional<int> controlLength(int fd, quint8 unit, quint8 selector, int& status);

    std::shared_ptr<USBPlugInInterface> m_plugIn;
    V4L2Ops m_ops;
    QList<Node> m_nodes;
    QHash<quint16, int> m_lengths; // (unit << 8 | selector) -> control length
    QMutex m_mutex;
};
