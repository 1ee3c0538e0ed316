#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A file's creation and modification times. Linux file systems that keep no birth time give the modification
// time as the creation time, which is when the library file last came into being as far as the user can tell.
namespace FileDates {
struct Dates {
    QDateTime created;
    QDateTime modified;
};
// None when the file does not exist or cannot be read.
std::optional<Dates> read(const QString& path);
// The creation time of read() in milliseconds since the epoch, from one system call and no time-zone work, for
// sorting many files.
std::optional<qint64> createdMSecs(const QString& path);
// The same for the entry name of the open folder folderDescriptor, without resolving the folder's path again.
std::optional<qint64> createdMSecsAt(int folderDescriptor, const char* name);
}
