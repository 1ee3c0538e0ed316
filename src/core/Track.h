#pragma once

#include <QString>

#include <memory>

class QFile;

// An appending text writer on the debug log named by the preference "loggingFileName". A value: the handle is
// opened on the first write and kept, so a copy made before that write opens its own and copies made after it
// share one.
struct Track {
    QString fileName;
    std::shared_ptr<QFile> fileHandle;
    bool handleOpened = false;

    // Appends text at the end of the file; does nothing when no handle could be opened.
    void write(const QString& text);
};

// <Documents>/<"loggingFileName">; the Documents folder itself (with a trailing '/') when the preference is absent.
QString trackLogPath();
