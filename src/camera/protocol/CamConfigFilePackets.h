#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The packets that rewrite a camera's network access configuration file (its name and passcode), each whole,
// header through trailer, ready to write.
namespace CamConfigFilePackets {

inline constexpr const char* kNetAccessConfigPath = "/mnt/nand/z41k/ZUZNetAccess.conf";
// The record's size fields are one byte and count the terminating zero.
inline constexpr int kMaxRecordFieldBytes = 254;
// Header, checksum, command, flag and data size of a packet.
inline constexpr int kLoggableHexChars = 40;
// What of a secret-carrying packet may be logged: its command and length. Not its checksum, which is summed over
// the secret's words, nor any data byte.
QString loggable(const QByteArray& packet);

QByteArray changeUserMode();
// The administrator credential check: words 1 and 1, then the 56-byte block.
QByteArray adminPasswordCheck(const QByteArray& credential);
QByteArray fOpen(const QString& path, bool isReadOnly);
// handle: the 8-character hex word exactly as the camera sent it in the open reply.
QByteArray fRead(const QString& handle);
QByteArray fWrite(const QString& handle, const QByteArray& record);
QByteArray fClose(const QString& handle);
// None when the passcode does not fit a record.
std::optional<QByteArray> setAdminPassCode(const QString& passcode);
QByteArray updateUPnPDiscovery();

// 1, 0, name size, name and zero, passcode size, passcode and zero, zero padding to a multiple of 4. None when
// the name or the passcode is longer than a one-byte size field can announce.
std::optional<QByteArray> nameAndPasscodeRecord(const QString& name, const QString& passcode);
bool fitsRecord(const QString& name, const QString& passcode);

// A handle is one whole data word of hex digits.
bool isValidHandle(const QString& handle);

}
