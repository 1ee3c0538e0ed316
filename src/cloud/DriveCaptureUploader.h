#pragma once

#include "core/CaptureUploader.h"

#include <QObject>

class GlobalObjects;

// The automatic upload of each new capture: when the default drive is Google Drive it checks that the drive's host
// answers, then hands the file to the drive's automatic upload queue. Uploaded captures are remembered in the library
// session for the deletion offer the home window makes later. Answers arriving after this object went are dropped.
// Main thread only.
class DriveCaptureUploader : public QObject, public CaptureUploader {
    Q_OBJECT
public:
    explicit DriveCaptureUploader(GlobalObjects& objects, QObject* parent = nullptr);

    void uploadCapture(const QUrl& file, std::function<void()> noConnection) override;
    // The drive's host answered (or not) for a capture handed over.
    void handleReachability(bool reachable, const QUrl& file, const std::function<void()>& noConnection);

private:
    GlobalObjects& m_objects;
};
