#pragma once

#include "AnnotationSettings.h"
#include "Line.h"

#include "livehost/AnnotationOverlay.h"

class GlobalObjects;
class LiveSession;

// The transparent view laid over the live picture on which the teacher draws with the pen or the highlighter.
// Strokes are kept in memory only, oldest first, and are recorded and drawn while annotation mode is on; with it
// off, they are still drawn while the library session's zoom-in-progress flag is set. The view takes every press and drag
// over it itself, so nothing below it sees them while it is shown.
class DrawingView : public AnnotationOverlay {
    Q_OBJECT
public:
    // live: whether annotation mode is on; objects: whether the window zooms.
    DrawingView(AnnotationSettings& settings, const LiveSession& live, const GlobalObjects& objects,
                QWidget* parent = nullptr);

    QColor strokeColor() const { return m_strokeColor; }
    float strokeWidth() const { return m_strokeWidth; }
    const QList<Line>& lines() const { return m_lines; }

    // The next stroke's colour from the settings of the current tool.
    void updateStrokeColor();

    int lineCount() const override;
    void clearLines() override;
    void removeLastLine() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void mouseDown(QMouseEvent* event);
    void mouseDragged(QMouseEvent* event);
    // Strokes are shown while annotating, and otherwise only while the window zooms.
    bool strokesShown() const;
    void updateStrokeWidth();

    AnnotationSettings& m_settings;
    const LiveSession& m_live;
    const GlobalObjects& m_objects;
    QColor m_strokeColor = Qt::red;
    float m_strokeWidth = 1.0f;
    QList<Line> m_lines;
    // Strokes whose colour has been logged: each is logged once, when first drawn, not at every repaint.
    qsizetype m_loggedLines = 0;
};
