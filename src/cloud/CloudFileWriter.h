#pragma once

#include <QByteArray>
#include <QString>

// Writes downloaded bytes into a local folder. The name a service gave is reduced to one safe file-name
// component, a name already taken gets " (2)", " (3)" … instead of replacing the file, and the bytes are written
// through a temporary file that replaces the reserved name in one step. Disk work: call it off the main thread.
class CloudFileWriter {
public:
    static QString safeComponent(const QString& name);
    // The path written, or empty when nothing could be written (nothing is left behind then).
    static QString writeUnique(const QString& folder, const QString& name, const QByteArray& bytes);
};
