#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class LiveToolHost;
class QWidget;

// The automatic upload of each new capture (still, snip or recording): when the default drive is Google Drive it
// checks that the drive's host answers, then hands the file to the drive's automatic upload queue; without an
// answer a toast says the file stays on this computer. Uploaded captures are remembered for the deletion offer the
// home window makes later. Main thread only.
class CaptureUpload : public QObject {
    Q_OBJECT
public:
    explicit CaptureUpload(LiveToolHost& host, QObject* parent = nullptr);

    // The capture's file must be complete: the upload may read it as soon as the host answers. The upload goes on
    // if the live window goes meanwhile; only its note needs the window.
    void uploadCapturedFile(const QUrl& url);
    void handleUploadReachability(bool reachable, const QUrl& file);
    // The same for a capture whose notes appear over toastsOver while that lives (none: no note).
    static void upload(const QUrl& url, QWidget* toastsOver);
    static void handleUploadReachability(bool reachable, const QUrl& file, QWidget* toastsOver);
    // Remembers a finished upload; runs whether or not the live window is still open.
    static void rememberUploadedCapture(const QString& path);

private:
    LiveToolHost& m_host;
};
