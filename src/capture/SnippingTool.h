#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

class CaptureUpload;
class LiveToolHost;
class QPushButton;
class SnippingImageView;
class StillWriter;

// Snipping: a transparent selection view over the whole live window with a red selection rectangle, and the
// snipping bar whose button saves the display's pixels inside the rectangle (less the border) as a still, named
// like every still. Snipping stays on after a snip until the Snipping item is pressed again or Escape is pressed.
// Main thread only.
class SnippingTool : public QObject {
    Q_OBJECT
public:
    // The Snipping item's toolbar tag: the bar sits over its cell.
    static constexpr int kSnippingTag = 5;

    SnippingTool(LiveToolHost& host, const StillWriter& writer, CaptureUpload& upload, QObject* parent = nullptr);
    ~SnippingTool() override;

    // The selection view (also the document-vision area selection) and the bar, children of the window.
    SnippingImageView* selectionView() const;
    QWidget* snippingBar() const;
    QPushButton* snippingClickBtn() const;
    bool isSnipping() const;

    // The Snipping item: switches the selection view and the bar on, or off and gives up the toolbar selection.
    void snippingAction();
    // The bar's button.
    void snippingClickBtnAction();
    void snipSelection(QWidget* in);
    void saveSnippedRegion(QWidget* of, const QRectF& rect);
    void showSnippingSavedToast();

    bool snippingClicked = false;

signals:
    void snipSaved(bool saved, const QString& path);

protected:
    // Escape ends snipping (and only snipping) while it is on.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF markerRect() const;
    void restoreControls();

    LiveToolHost& m_host;
    const StillWriter& m_writer;
    CaptureUpload& m_upload;
    QPointer<SnippingImageView> m_selectionView;
    QPointer<QWidget> m_snippingBar;
    QPointer<QPushButton> m_confirm;
};
