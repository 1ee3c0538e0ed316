/*
 * Keeps the fixed command rows in one hash, built at the first lookup, and hands them out by name.
 */
#include "APCamConstants.h"

#include <QHash>

namespace {
CommandWords fileOpenRow()
{
    // Opens the camera's wpa_supplicant file for writing: a 256-byte path field, then the mode field "w".
    CommandWords row{0x3412CDAB, 0x70B09FBA, 0x03060080, 0x01000000, 0x04010000,
                     0x2F746D70, 0x2F777061, 0x5F737570, 0x706C6963, 0x616E742E, 0x636F6E66};
    // The six path words above take 24 bytes; 58 zero words add 232 and fill the 256-byte field.
    for (int i = 0; i < 58; ++i)
        row.append(0);
    // The mode field's 4 bytes bring the data to 260, or 0x104, which the fifth word holds
    // byte-swapped as 0x04010000.
    row.append(0x77000000);
    row.append(0x09EF7856);
    return row;
}

const QHash<QString, CommandWords>& table()
{
    static const QHash<QString, CommandWords> rows{
        {QStringLiteral("AliveCommand"), {kPacketHeader, 0x80000412, 0x80000411, 1, 0, kPacketTrailer}},
        {QStringLiteral("ProtocolNegotiationCommand"), {kPacketHeader, 0x8000006D, 0x80000002, 1, 4, 102, kPacketTrailer}},
        {QStringLiteral("GetDocPath"), {kPacketHeader, 0x80000021, 0x8000001B, 1, 4, 1, kPacketTrailer}},
        {QStringLiteral("FileOpen"), fileOpenRow()},
    };
    return rows;
}
}

APCamConstants& APCamConstants::shared()
{
    static APCamConstants instance;
    return instance;
}

CommandWords APCamConstants::fixedCommandWords(const QString& commandName) const
{
    return table().value(commandName);
}
