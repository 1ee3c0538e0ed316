#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The elements of a camera's device description document that the system reads, each present only when the
// document has it under root / device.
struct DeviceDescription {
    // The body was a well-formed XML document whose root element is "root" with a "device" child.
    bool isDescription = false;
    std::optional<QString> manufacturer;
    std::optional<QString> modelName;
    std::optional<QString> udn;
    std::optional<QString> fwversion;
    std::optional<QString> usePasscode;
    std::optional<QString> modelDescription;

    // Reads a body. A document with a DTD is refused outright: nothing from the peer may declare entities.
    static DeviceDescription read(const QByteArray& body);
};
