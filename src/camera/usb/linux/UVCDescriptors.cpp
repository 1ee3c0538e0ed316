/*
 * Walks a raw descriptor block record by record and collects the VideoControl interfaces with the
 * entities declared under them. A record starts with its length and type; an interface record sets
 * which VideoControl interface is open, if any, and the class-specific records after it are added
 * to that one. Damaged data ends the walk, and what was gathered so far is returned.
 */
#include "UVCDescriptors.h"

namespace {
constexpr quint8 kInterfaceDescriptor = 0x04;
constexpr quint8 kClassSpecificInterface = 0x24;
constexpr quint8 kVideoClass = 0x0E;
constexpr quint8 kVideoControlSubclass = 0x01;
constexpr quint16 kCameraTerminalType = 0x0201;

quint8 at(const QByteArray& raw, int i)
{
    // Where char is signed, a byte from 0x80 up would turn negative without this cast and upset
    // the length and type comparisons.
    return static_cast<quint8>(raw[i]);
}
} // namespace

QList<VideoControlInterface> UVCDescriptors::videoControlInterfaces(const QByteArray& raw)
{
    QList<VideoControlInterface> interfaces;
    int current = -1; // index into interfaces while inside a VideoControl interface
    for (int pos = 0; pos + 2 <= raw.size();) {
        const int length = at(raw, pos);
        // A zero or overlong length means a damaged block; stop rather than read past it.
        if (length < 2 || pos + length > raw.size())
            break;
        const quint8 type = at(raw, pos + 1);
        if (type == kInterfaceDescriptor && length >= 9) {
            // An interface record first closes the one before, so class-specific records of a
            // streaming interface are not added to the control interface.
            current = -1;
            const quint8 number = at(raw, pos + 2);
            if (at(raw, pos + 5) == kVideoClass && at(raw, pos + 6) == kVideoControlSubclass) {
                // A number seen before, as in another alternate setting, reuses its entry, so each
                // interface number appears once in the result.
                for (int i = 0; i < interfaces.size(); ++i) {
                    if (interfaces[i].interfaceNumber == number)
                        current = i;
                }
                if (current < 0) {
                    interfaces.append(VideoControlInterface{number, {}, {}});
                    current = interfaces.size() - 1;
                }
            }
        } else if (type == kClassSpecificInterface && current >= 0 && length >= 4) {
            const quint8 subtype = at(raw, pos + 2);
            const quint8 id = at(raw, pos + 3);
            std::optional<UVCEntityType> kind;
            switch (subtype) {
            case 0x02:
                if (length >= 6) {
                    // The type is little-endian: bytes 01 02 give 0x0201, the camera terminal.
                    // Other types count as plain input terminals.
                    const quint16 terminal = at(raw, pos + 4) | (at(raw, pos + 5) << 8);
                    kind = terminal == kCameraTerminalType ? UVCEntityType::CameraTerminal : UVCEntityType::InputTerminal;
                }
                break;
            case 0x03: kind = UVCEntityType::OutputTerminal; break;
            case 0x04: kind = UVCEntityType::SelectorUnit; break;
            case 0x05: kind = UVCEntityType::ProcessingUnit; break;
            case 0x06: kind = UVCEntityType::ExtensionUnit; break;
            case 0x07: kind = UVCEntityType::EncodingUnit; break;
            default: break;
            }
            if (kind)
                interfaces[current].entities.append(UVCEntity{id, *kind});
        }
        // The length is at least 2 here, so the position moves forward on each round and the loop
        // ends.
        pos += length;
    }
    return interfaces;
}
