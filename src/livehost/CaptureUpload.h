#pragma once

#include <QObject>
#include <QUrl>

class CaptureUploader;
class LiveToolHost;
class QWidget;

// Hands each new capture (still, snip or recording) to the application's uploader, once; when the drive's host
// does not answer, a toast over the live window says the file stays on this computer. Main thread only.
class CaptureUpload : public QObject {
    Q_OBJECT
public:
    CaptureUpload(LiveToolHost& host, CaptureUploader& uploader, QObject* parent = nullptr);

    // The capture's file must be complete: the upload may read it as soon as the host answers. The upload goes on
    // if the live window goes meanwhile; only its note needs the window.
    void uploadCapturedFile(const QUrl& url);
    // The same for a capture whose notes appear over toastsOver while that lives (none: no note).
    static void upload(CaptureUploader& uploader, const QUrl& url, QWidget* toastsOver);

private:
    LiveToolHost& m_host;
    CaptureUploader& m_uploader;
};
