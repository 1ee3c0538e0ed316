#pragma once

#include <QByteArray>
#include <QString>

// Writes downloaded files into a local folder. The name a service gave is reduced to one safe file-name
// component, a name already taken gets " (2)", " (3)" … instead of replacing the file, and the content arrives
// under its final name in one step. Disk work: call it off the main thread.
class CloudFileWriter {
public:
    // At most kMaxComponentBytes of UTF-8, cut on a character boundary and keeping the extension; never hidden,
    // never "." or "..", never a path.
    static QString safeComponent(const QString& name);
    static constexpr int kMaxComponentBytes = 200;
    // The path written, or empty when nothing could be written (nothing is left behind then).
    static QString writeUnique(const QString& folder, const QString& name, const QByteArray& bytes);
    // Moves a finished file (in the same folder's file system) to a free name made from name; the path it now has,
    // or empty (the file is then removed).
    static QString placeUnique(const QString& finishedFile, const QString& folder, const QString& name);
    // folder joined with one file-name component, taken as a plain name whatever it starts with.
    static QString pathIn(const QString& folder, const QString& component);
};
