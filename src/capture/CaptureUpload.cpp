/*
 * Takes a finished capture from the live tools to Google Drive. upload() clears one stored
 * preference and pings the drive's host; the reply goes to handleUploadReachability(), which hands
 * the file to the upload or shows a toast, and a finished upload ends in
 * rememberUploadedCapture(). The instance methods only supply the host's panel parent as the
 * widget for toasts.
 */
#include "CaptureUpload.h"

#include "CaptureToast.h"

#include "core/MainThread.h"
#include "core/Preferences.h"
#include "core/TextEnumerations.h"
#include "livehost/LiveToolHost.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

CaptureUpload::CaptureUpload(LiveToolHost& host, QObject* parent) : QObject(parent), m_host(host)
{
}

void CaptureUpload::uploadCapturedFile(const QUrl& url) { upload(url, m_host.panelParent()); }

void CaptureUpload::upload(const QUrl& url, QWidget* toastsOver)
{
    if (GlobalObjects::shared().defaultSelectedDrive != LibraryTexts::kGoogleDrive)
        return;
    // The drive side looks its app folder up again (or makes it) for every capture.
    Preferences::shared().setValue(LibraryTexts::kPreferenceName, QString());
    Preferences::shared().synchronize();
    // The reply can come after the window has gone; the guarded pointer is then null instead of
    // dangling.
    QPointer<QWidget> over(toastsOver);
    Utilize::shared().pingDriveHost([over, url](bool reachable) { handleUploadReachability(reachable, url, over); });
}

void CaptureUpload::handleUploadReachability(bool reachable, const QUrl& file)
{
    handleUploadReachability(reachable, file, m_host.panelParent());
}

void CaptureUpload::handleUploadReachability(bool reachable, const QUrl& file, QWidget* toastsOver)
{
    if (reachable) {
        Utilize::shared().uploadCameraCapturedFilesToGoogleDrive(file, &CaptureUpload::rememberUploadedCapture);
        return;
    }
    // No retry: the capture stays on this computer.
    CaptureToast::show(toastsOver, noInternetUploadNote(QFileInfo(file.toLocalFile()).fileName()));
}

void CaptureUpload::rememberUploadedCapture(const QString& path)
{
    // The path is captured by value, as the lambda may run after this call has returned.
    onMain([path] { GlobalObjects::shared().appendCamearaCapturedFile(path); });
}
