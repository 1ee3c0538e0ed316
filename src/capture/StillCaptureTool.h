#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

class CaptureUpload;
class LiveToolHost;
class StillWriter;

// Stills of the live window: the toolbar's Screenshot item and the cameras' capture buttons take the picture as the
// window draws it (annotations included; the window's controls, pills and panels not) and write it into
// the library's "Screens Capture" folder. A written still is confirmed by a toast, switches annotation mode off and
// goes to the automatic upload; a still that could not be written is reported as such. Main thread only.
class StillCaptureTool : public QObject {
    Q_OBJECT
public:
    StillCaptureTool(LiveToolHost& host, const StillWriter& writer, CaptureUpload& upload, QObject* parent = nullptr);

    // Hides the window's controls and grabs 0.2 s later: the single picture, or all tiles in split screen.
    void takeScreenshot();
    void captureVideoViewStill();
    void captureSplitScreenStill();
    void saveImage(const QImage& withImage);
    void showScreenshotSavedToast();
    // The toolbar gives up its selection 2 s after a saved still.
    void finishScreenshotTimer();

    bool isToolbarResetPending() const { return m_screenshotTimer.isActive(); }

signals:
    // The still's write ended: saved or not, and where.
    void stillSaved(bool saved, const QString& path);

private:
    void grabAndSave(bool allTiles);

    LiveToolHost& m_host;
    const StillWriter& m_writer;
    CaptureUpload& m_upload;
    QTimer m_screenshotTimer;
};
