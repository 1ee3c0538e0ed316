#pragma once

#include <QUrl>

#include <functional>

// Where the live window's captures (stills, snips, recordings) go once their files are complete: the application
// hands the capture tools the uploader of the library's drive. Each capture is handed over once. Main thread.
class CaptureUploader {
public:
    virtual ~CaptureUploader() = default;
    // Uploads the file when the default drive takes captures. noConnection runs later on the main thread when the
    // drive's host does not answer (the file stays on this computer); it is not called otherwise.
    virtual void uploadCapture(const QUrl& file, std::function<void()> noConnection) = 0;
};
