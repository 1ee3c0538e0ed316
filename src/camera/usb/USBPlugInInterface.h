#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The kinds of entity a VideoControl interface declares. Requests are routed by the kind of the entity their
// wIndex names.
enum class UVCEntityType {
    CameraTerminal,
    InputTerminal,
    OutputTerminal,
    SelectorUnit,
    ProcessingUnit,
    ExtensionUnit,
    EncodingUnit,
};

struct UVCEntity {
    quint8 id = 0;
    UVCEntityType type = UVCEntityType::InputTerminal;
};

// One VideoControl interface of a camera and the video node the driver made for it.
struct VideoControlInterface {
    quint8 interfaceNumber = 0;
    QString nodePath;
    QList<UVCEntity> entities;
};

// What is known about an attached camera before it is opened: where it lives and how its control interfaces
// are laid out.
struct USBPlugInInterface {
    QString sysPath;
    QList<VideoControlInterface> interfaces;
};
