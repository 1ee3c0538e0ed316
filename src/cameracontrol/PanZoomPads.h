#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class LiveToolHost;
class QWidget;

// The pan and zoom pads of the live window: two small panels over the picture whose controls step the selected
// camera. A camera that steers itself gets the step; a camera whose picture is steered gets the digital step on
// the selected tile (zoom steps 0 to 15; pan only while zoomed); any other camera is left alone. The pan pad
// follows the picture as drawn, so its direction turns with the tile.
class PanZoomPads : public QObject {
    Q_OBJECT
public:
    explicit PanZoomPads(LiveToolHost& host, QObject* parent = nullptr);

    // Identifiers: "ZoomIn", "ZoomOut"; "Left", "Right", "Up", "Down". Others do nothing.
    void zoomBtnAction(const QString& identifier);
    void panBtnAction(const QString& identifier);
    void digitalZoomIn();
    void digitalZoomOut();
    void digitalPanX(bool left);
    void digitalPanY(bool up);

    // The pads are open together; panZoomSelected() stays true from opening until a pad is put away.
    void setPadsOpen(bool open);
    bool panZoomSelected() const { return m_panZoomSelected; }
    void setPanZoomSelected(bool selected) { m_panZoomSelected = selected; }
    // The pads sit side by side above and left of corner (the top right corner of the window's pan button).
    void placeAbove(const QPoint& corner);

    // Tool-tip texts of the pad controls, by their tags.
    QString stringForToolTip(int tag) const;

    QWidget* zoomView() const { return m_zoomView; }
    QWidget* panView() const { return m_panView; }
    QWidget* plusView() const { return m_plusView; }
    QWidget* minusView() const { return m_minusView; }
    QWidget* upView() const { return m_upView; }
    QWidget* downView() const { return m_downView; }
    QWidget* leftView() const { return m_leftView; }
    QWidget* rightView() const { return m_rightView; }

private:
    void stepDigitalZoom(int delta);

    LiveToolHost& m_host;
    bool m_panZoomSelected = false;
    std::optional<int> m_upTag, m_downTag, m_leftTag, m_rightTag, m_plusTag, m_minusTag;
    QWidget* m_zoomView = nullptr;
    QWidget* m_panView = nullptr;
    QWidget* m_plusView = nullptr;
    QWidget* m_minusView = nullptr;
    QWidget* m_upView = nullptr;
    QWidget* m_downView = nullptr;
    QWidget* m_leftView = nullptr;
    QWidget* m_rightView = nullptr;
};
