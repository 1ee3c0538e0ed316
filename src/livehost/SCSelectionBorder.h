#pragma once

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QWidget;

// A movable, resizable selection rectangle that a view draws over its own content: a dashed border, a tinted veil
// outside the rectangle and eight square handles. The owning view forwards its mouse press, moves and release;
// a press inside the rectangle moves it, a press on a handle resizes it. Rectangles and points are in the
// coordinates of the view passed to each call (y downwards). Handles are numbered by position:
//   1 (minX, minY)  2 (midX, minY)  3 (maxX, minY)
//   4 (minX, midY)                  5 (maxX, midY)
//   6 (minX, maxY)  7 (midX, maxY)  8 (maxX, maxY)
// and 0 is no handle. Main thread only.
class SCSelectionBorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLockingAspectRatio READ isLockingAspectRatio WRITE setIsLockingAspectRatio NOTIFY
                   isLockingAspectRatioChanged)
public:
    explicit SCSelectionBorder(QObject* parent = nullptr);

    static constexpr double kHandleSize = 10.0;

    // Border colour; the veil takes the same colour at alpha 0.2.
    void setColors(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    QColor fillColor() const { return m_fillColor; }

    double borderWidth = 1.0;
    bool drawingFill = true;
    bool isDrawingFill() const { return drawingFill; }
    QRectF selectedRect;
    // Stored for the owner, which enforces it; the border never reads it.
    QSizeF minSize{100, 100};
    // Width : height kept while the aspect is locked.
    QSizeF aspectRatio{1, 1};
    quint32 gridLineNumber = 2;
    // Stored for an owner that draws grids; drawing the content does not.
    bool drawingGrids = true;
    bool isDrawingGrids() const { return drawingGrids; }
    // False keeps the selection inside the view's bounds.
    bool drawingOffView = false;
    bool canDrawOffView() const { return drawingOffView; }
    bool isDrawingHandles = true;
    // 0 solid, 1 dashed 5-5, 2 dashed 8-3-8.
    int dashStyle = 1;
    // False while a move runs; drawing does not consult it.
    bool drawingHandles = false;

    bool isLockingAspectRatio() const { return m_isLockingAspectRatio; }
    // Locking re-applies the aspect to the selection at once.
    void setIsLockingAspectRatio(bool locked);

    // ---- Drawing, inside the owner's paint pass ----
    QPainterPath bezierPathForDrawing() const;
    QVector<qreal> dashPattern() const;
    void drawContentInView(QPainter& painter, const QWidget* view) const;
    void drawHandlesInView(QPainter& painter, const QWidget* view) const;
    void drawHandleInView(QPainter& painter, const QWidget* view, const QPointF& point) const;
    void drawGridsInRect(QPainter& painter, const QRectF& rect, quint32 lineNumber) const;

    // ---- Mouse, from the owner's handlers with points in the view ----
    // A press: inside the rectangle and off every handle starts a move, anything else a resize by the handle
    // under the point (0 outside: the drag then only re-applies a locked aspect).
    void selectAndTrackMouse(const QPointF& point, QWidget* view);
    void trackMouse(const QPointF& point, QWidget* view);
    void endTrackingMouse(const QPointF& point, QWidget* view);
    bool isTracking() const { return m_tracking != Tracking::none; }
    int trackedHandle() const { return m_trackedHandle; }

    // ---- Geometry ----
    bool mouseIsInFrame(const QPointF& point, int* handle = nullptr) const;
    static int handleAtPoint(const QPointF& point, const QRectF& frameRect);
    static bool isPointWithinHandle(const QPointF& point, int handle, const QRectF& frameRect);
    static QPointF locationOfHandle(int handle, const QRectF& frameRect);
    static bool isPointWithinHandleAtPoint(const QPointF& point, const QPointF& handlePoint);
    static int horizontalFlip(int handle);
    static int verticalFlip(int handle);
    void translateBy(double dx, double dy, const QWidget* view);
    // Moves the handle's edges to point and returns the handle now under the pointer (edges dragged across the
    // opposite edge flip it).
    int resizeByMovingHandle(int handle, const QPointF& point, QWidget* view);
    QRectF frameRectForGraphicBounds(const QRectF& rect, bool lockedAspect) const;
    QRectF frameRectForGraphicBounds(const QRectF& rect, bool lockedAspect, int handle, const QWidget* view) const;

signals:
    void isLockingAspectRatioChanged(bool locked);

private:
    enum class Tracking { none, move, resize };
    double ratio() const;

    QColor m_borderColor;
    QColor m_fillColor;
    bool m_isLockingAspectRatio = false;
    Tracking m_tracking = Tracking::none;
    int m_trackedHandle = 0;
    QPointF m_lastPoint;
};
