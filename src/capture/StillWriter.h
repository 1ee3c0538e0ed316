#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// Names and writes the library's stills and snips: "Screen_" + time stamp ("dd-MM-yyyy_HHmmss") + ".png" when the
// preference "ImageFileFormat" is 1, ".jpg" otherwise, into the "Screens Capture" folder. The content is the format
// the extension names, and a still never replaces a file, so a second still within the same second is refused.
// Encoding and writing run on the serial "CaptureWrites" pool; the answer comes back on the main thread.
class StillWriter {
public:
    using Timestamp = std::function<QString()>;
    // timestamp: the time-stamp source; the capture time stamp of the shared utilities when empty.
    explicit StillWriter(Timestamp timestamp = {});

    static QString extension();
    QString fileName() const;
    // Makes sure the library folders exist and returns where a still taken now goes; empty without a capture folder.
    QUrl nextStillURL() const;
    // done(true) once the whole file is on disk; done(false) for an empty image, a name already taken or a disk
    // that refused. done is dropped when context is destroyed first.
    void write(const QImage& image, const QUrl& url, const QObject* context, std::function<void(bool)> done) const;

private:
    Timestamp m_timestamp;
};
