/*
 * Takes stills of the live window: it hides the controls, waits briefly, draws the picture into an
 * image and passes it to the writer. The write ends asynchronously, and only its callback shows
 * the toast, starts the upload and emits stillSaved. A saved still also starts a single-shot timer
 * that later clears the toolbar selection.
 */
#include "StillCaptureTool.h"

#include "StillWriter.h"
#include "ViewScreenshot.h"
#include "livehost/CaptureToast.h"
#include "livehost/CaptureUpload.h"

#include "core/LiveSession.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "livehost/LiveToolHost.h"

StillCaptureTool::StillCaptureTool(LiveToolHost& host, const StillWriter& writer, CaptureUpload& upload,
                                   QObject* parent)
    : QObject(parent), m_host(host), m_writer(writer), m_upload(upload)
{
    m_screenshotTimer.setSingleShot(true);
    connect(&m_screenshotTimer, &QTimer::timeout, this, &StillCaptureTool::finishScreenshotTimer);
}

void StillCaptureTool::takeScreenshot()
{
    m_host.setWindowControlsHidden(true);
    QTimer::singleShot(Timing::ms(0.2), this, [this] {
        // The sources are counted when the grab happens, not when the item was pressed.
        if (m_host.shownSourceCount() < 2)
            captureVideoViewStill();
        else
            captureSplitScreenStill();
    });
}

void StillCaptureTool::captureVideoViewStill()
{
    grabAndSave(false);
}

void StillCaptureTool::captureSplitScreenStill()
{
    grabAndSave(true);
}

void StillCaptureTool::grabAndSave(bool allTiles)
{
    // Drawn from the container of all tiles, which also holds the drawing over the picture.
    QWidget* container = m_host.pictureArea(true);
    // allTiles only chooses the area cut out. The grab is finished when this returns, so the
    // controls can reappear while the file is still being written.
    saveImage(viewScreenshot(container, m_host.pictureArea(allTiles)));
    m_host.setWindowControlsHidden(false);
}

void StillCaptureTool::saveImage(const QImage& withImage)
{
    const QUrl url = m_writer.nextStillURL();
    VLOG_INFO(QStringLiteral("destination URL ") + url.toLocalFile());
    // The upload gets the file only once it is whole on disk.
    m_writer.write(withImage, url, this, [this, url](bool written) {
        if (written) {
            // Annotation mode is left only after a successful write; a failed one keeps it as it
            // was.
            m_host.liveSession().isAnnotating = false;
            showScreenshotSavedToast();
            m_upload.uploadCapturedFile(url);
        } else {
            VLOG_ERROR(QStringLiteral("The screenshot was not saved: ") + url.toLocalFile());
            CaptureToast::showNotSaved(m_host.panelParent());
        }
        emit stillSaved(written, url.toLocalFile());
    });
}

void StillCaptureTool::showScreenshotSavedToast()
{
    CaptureToast::showSaved(m_host.panelParent());
    // Starting a running timer restarts it, so a second still within the 2 s postpones the
    // deselection.
    m_screenshotTimer.start(Timing::ms(2.0));
}

void StillCaptureTool::finishScreenshotTimer()
{
    VLOG_DEBUG(QStringLiteral("~~~~~~~~screenshotTimer"));
    // Whatever was selected loses its highlight: the Screenshot item, or the tool a camera button interrupted.
    m_host.selectToolbarItem(-1);
    m_screenshotTimer.stop();
}
