/*
 * Passes a capture to the uploader together with a callback that shows a toast naming the file.
 * The member function supplies its own uploader and window to the static one, which does the work.
 */
#include "CaptureUpload.h"

#include "CaptureToast.h"

#include "LiveToolHost.h"
#include "core/CaptureUploader.h"
#include "core/TextEnumerations.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

CaptureUpload::CaptureUpload(LiveToolHost& host, CaptureUploader& uploader, QObject* parent)
    : QObject(parent), m_host(host), m_uploader(uploader)
{
}

void CaptureUpload::uploadCapturedFile(const QUrl& url) { upload(m_uploader, url, m_host.panelParent()); }

void CaptureUpload::upload(CaptureUploader& uploader, const QUrl& url, QWidget* toastsOver)
{
    // The callback can run after the window has gone; the pointer is then null and
    // CaptureToast::show() does nothing.
    QPointer<QWidget> over(toastsOver);
    uploader.uploadCapture(url, [over, url] {
        CaptureToast::show(over, noInternetUploadNote(QFileInfo(url.toLocalFile()).fileName()));
    });
}
