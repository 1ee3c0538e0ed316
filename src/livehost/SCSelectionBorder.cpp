/*
 * Keeps one rectangle, selectedRect, that mouse input moves or resizes and the paint methods draw.
 * A press chooses the mode and the handle, each later point goes to translateBy or
 * resizeByMovingHandle, and the release applies its own point before tracking ends. Drawing and
 * hit testing both take handle positions from locationOfHandle, so what is drawn is what can be
 * grabbed. Resizing also passes through frameRectForGraphicBounds, which applies a locked aspect
 * and the view's limits.
 */
#include "SCSelectionBorder.h"


#include <QApplication>
#include <QDebug>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace {
// The view's own rectangle starts at (0, 0), so the limits below compare with its width and height
// directly.
QRectF boundsOf(const QWidget* view)
{
    return view ? QRectF(view->rect()) : QRectF();
}

// Half-open, as a point-in-rectangle test of the desktop: the far edges are outside.
bool pointInRect(const QPointF& p, const QRectF& r)
{
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

QPalette paletteOf(const QWidget* view)
{
    return view ? view->palette() : QApplication::palette();
}
}

SCSelectionBorder::SCSelectionBorder(QObject* parent) : QObject(parent)
{
    setColors(QApplication::palette().color(QPalette::Highlight));
}

void SCSelectionBorder::setColors(const QColor& color)
{
    m_borderColor = color;
    m_fillColor = color;
    m_fillColor.setAlphaF(0.2f);
}

void SCSelectionBorder::setIsLockingAspectRatio(bool locked)
{
    m_isLockingAspectRatio = locked;
    // This overload knows no view, so the new width is not limited to the view's bounds, and no
    // repaint is requested: the owner has to update its view.
    if (locked)
        selectedRect = frameRectForGraphicBounds(selectedRect, true);
    emit isLockingAspectRatioChanged(locked);
}

// The height of aspectRatio must not be zero. A 16:9 setting gives about 1.78, the width for one
// unit of height.
double SCSelectionBorder::ratio() const
{
    return aspectRatio.width() / aspectRatio.height();
}

// ---- Drawing ----

QVector<qreal> SCSelectionBorder::dashPattern() const
{
    // An empty pattern stands for a solid line: drawContentInView then leaves the pen's style
    // alone.
    switch (dashStyle) {
    case 1: return {5, 5};
    case 2: return {8, 3, 8};
    default: return {};
    }
}

QPainterPath SCSelectionBorder::bezierPathForDrawing() const
{
    QPainterPath path;
    path.addRect(selectedRect);
    return path;
}

void SCSelectionBorder::drawContentInView(QPainter& painter, const QWidget* view) const
{
    painter.save();
    // An empty selection gets no veil, which would otherwise tint the whole view.
    if (isDrawingFill() && !selectedRect.isEmpty()) {
        // Even-odd over the view and the selection: only the area outside the selection is tinted.
        QPainterPath veil;
        veil.setFillRule(Qt::OddEvenFill);
        veil.addRect(boundsOf(view).adjusted(1, 1, -1, -1));
        veil.addRect(selectedRect);
        painter.fillPath(veil, m_fillColor);
        painter.setPen(QPen(m_fillColor, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-unit inset keeps the one-wide stroke inside the selection: for edges at 100 and
        // 300 its centre runs at 100.5 and 299.5, covering 100 to 101 and 299 to 300.
        painter.drawRect(selectedRect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QPen border(m_borderColor, borderWidth);
    const QVector<qreal> dashes = dashPattern();
    if (!dashes.isEmpty()) {
        // Qt counts dashes in line widths; the border's pattern is in points.
        QVector<qreal> scaled;
        // With a border width of 2, the 5-5 pattern becomes 2.5-2.5, which Qt multiplies by the
        // width back to 5. The lower bound avoids a division by zero for a zero-width border.
        for (qreal d : dashes)
            scaled << d / std::max(borderWidth, 0.001);
        border.setDashPattern(scaled);
        border.setDashOffset(0);
    }
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bezierPathForDrawing());
    painter.restore();
    if (isDrawingHandles)
        drawHandlesInView(painter, view);
}

void SCSelectionBorder::drawHandlesInView(QPainter& painter, const QWidget* view) const
{
    static constexpr int kCorners[] = {1, 3, 6, 8};
    static constexpr int kAll[] = {1, 2, 3, 4, 5, 6, 7, 8};
    if (m_isLockingAspectRatio) {
        for (int handle : kCorners)
            drawHandleInView(painter, view, locationOfHandle(handle, selectedRect));
    } else {
        for (int handle : kAll)
            drawHandleInView(painter, view, locationOfHandle(handle, selectedRect));
    }
}

void SCSelectionBorder::drawHandleInView(QPainter& painter, const QWidget* view, const QPointF& point) const
{
    if (!view)
        return;
    // Aligned to the pixel grid so the squares stay crisp.
    const QRectF square = QRectF(point.x() - kHandleSize / 2, point.y() - kHandleSize / 2, kHandleSize, kHandleSize)
                              .toAlignedRect();
    const QPalette palette = paletteOf(view);
    painter.fillRect(square.translated(1, 1), palette.color(QPalette::Shadow));
    painter.fillRect(square, palette.color(QPalette::Button));
}

void SCSelectionBorder::drawGridsInRect(QPainter& painter, const QRectF& rect, quint32 lineNumber) const
{
    painter.save();
    painter.setPen(QPen(QApplication::palette().color(QPalette::Mid), 1));
    // The positions come from the size alone, so the lines fall inside rect only when its origin is zero.
    const float w = float(rect.width());
    const float h = float(rect.height());
    // The lines split the size into lineNumber + 1 equal parts: 2 lines over a height of 300 lie
    // at 100 and 200. Zero lines draw nothing.
    for (quint32 i = 1; i <= lineNumber; ++i) {
        const float y = h / float(lineNumber + 1) * float(i);
        const float x = w / float(lineNumber + 1) * float(i);
        painter.drawLine(QPointF(rect.x(), y), QPointF(w - 1, y));
        painter.drawLine(QPointF(x, rect.y()), QPointF(x, h - 1));
    }
    painter.restore();
}

// ---- Mouse ----

void SCSelectionBorder::selectAndTrackMouse(const QPointF& point, QWidget* view)
{
    int handle = 0;
    // The handle is looked up even for a point outside the rectangle, because handle squares reach
    // 5 beyond it: with a corner at (100, 100), a press at (97, 97) is outside yet grabs handle 1.
    const bool inside = mouseIsInFrame(point, &handle);
    m_lastPoint = point;
    m_trackedHandle = handle;
    // A handle wins over the interior, so a press at (103, 103) on that same corner resizes
    // instead of moving.
    if (inside && handle == 0) {
        m_tracking = Tracking::move;
        drawingHandles = false;
    } else {
        m_tracking = Tracking::resize;
    }
    if (view)
        view->update();
}

void SCSelectionBorder::trackMouse(const QPointF& point, QWidget* view)
{
    switch (m_tracking) {
    case Tracking::none:
        return;
    case Tracking::move:
        if (point != m_lastPoint) {
            // Moves are relative to the previous point, so m_lastPoint must advance after each one
            // or the same distance would be added again. Resizing uses the absolute point and does
            // not need it.
            translateBy(point.x() - m_lastPoint.x(), point.y() - m_lastPoint.y(), view);
            m_lastPoint = point;
            if (view)
                view->update();
        }
        return;
    case Tracking::resize:
        // The returned handle must be kept: after a flip the pointer holds the opposite edge, and
        // the old number would drag the wrong one on the next move.
        m_trackedHandle = resizeByMovingHandle(m_trackedHandle, point, view);
        return;
    }
}

void SCSelectionBorder::endTrackingMouse(const QPointF& point, QWidget* view)
{
    // This has to run before the mode is reset, since trackMouse ignores points when nothing is
    // tracked. For the same reason a release without a press changes nothing.
    trackMouse(point, view);
    if (m_tracking == Tracking::move)
        drawingHandles = true;
    m_tracking = Tracking::none;
}

// ---- Geometry ----

bool SCSelectionBorder::mouseIsInFrame(const QPointF& point, int* handle) const
{
    if (handle)
        *handle = handleAtPoint(point, selectedRect);
    // Unlike the handle test, QRectF::contains counts points on the right and bottom edges as
    // inside.
    return selectedRect.contains(point);
}

// The lowest number wins where handles overlap. In an 8 by 8 selection at (100, 100), the point
// (104, 104) lies in the squares of several handles and yields 1.
int SCSelectionBorder::handleAtPoint(const QPointF& point, const QRectF& frameRect)
{
    for (int handle = 1; handle <= 8; ++handle)
        if (isPointWithinHandle(point, handle, frameRect))
            return handle;
    return 0;
}

bool SCSelectionBorder::isPointWithinHandle(const QPointF& point, int handle, const QRectF& frameRect)
{
    return isPointWithinHandleAtPoint(point, locationOfHandle(handle, frameRect));
}

QPointF SCSelectionBorder::locationOfHandle(int handle, const QRectF& r)
{
    const double midX = r.x() + r.width() * 0.5;
    const double midY = r.y() + r.height() * 0.5;
    switch (handle) {
    case 1: return {r.left(), r.top()};
    case 2: return {midX, r.top()};
    case 3: return {r.right(), r.top()};
    case 4: return {r.left(), midY};
    case 5: return {r.right(), midY};
    case 6: return {r.left(), r.bottom()};
    case 7: return {midX, r.bottom()};
    case 8: return {r.right(), r.bottom()};
    default:
        qWarning("Unknown handle");
        return {};
    }
}

// The square is centred on the handle: a handle at x = 100 accepts 95 up to, but not including,
// 105.
bool SCSelectionBorder::isPointWithinHandleAtPoint(const QPointF& point, const QPointF& handlePoint)
{
    return pointInRect(point, QRectF(handlePoint.x() - kHandleSize / 2, handlePoint.y() - kHandleSize / 2,
                                     kHandleSize, kHandleSize));
}

// The table is indexed by handle and swaps left with right: 1 with 3, 4 with 5, 6 with 8. Handles
// 2 and 7 lie on the axis and stay, and a number outside the table is returned unchanged.
int SCSelectionBorder::horizontalFlip(int handle)
{
    static constexpr int kFlip[] = {0, 3, 2, 1, 5, 4, 8, 7, 6};
    return handle >= 0 && handle <= 8 ? kFlip[handle] : handle;
}

// Swaps the top row with the bottom one, so 1 becomes 6 and 3 becomes 8; the middle handles 4 and
// 5 stay.
int SCSelectionBorder::verticalFlip(int handle)
{
    static constexpr int kFlip[] = {0, 6, 7, 8, 4, 5, 1, 2, 3};
    return handle >= 0 && handle <= 8 ? kFlip[handle] : handle;
}

void SCSelectionBorder::translateBy(double dx, double dy, const QWidget* view)
{
    QRectF r = selectedRect.translated(dx, dy);
    if (!canDrawOffView()) {
        const QRectF b = boundsOf(view);
        if (r.x() < 0)
            r.moveLeft(0);
        if (r.y() < 0)
            r.moveTop(0);
        // The size is kept and only the position gives way: in a view 400 wide, a selection 200
        // wide moved to x = 220 would end at 420, so it is put back to x = 200.
        if (r.x() + r.width() > b.width())
            r.moveLeft(r.x() - (r.x() + r.width() - b.width()));
        if (r.y() + r.height() > b.height())
            r.moveTop(r.y() - (r.y() + r.height() - b.height()));
    }
    selectedRect = r;
}

int SCSelectionBorder::resizeByMovingHandle(int handle, const QPointF& point, QWidget* view)
{
    const QRectF r = selectedRect;
    const QRectF b = boundsOf(view);
    QPointF p = point;
    if (!canDrawOffView()) {
        p.setX(std::clamp(p.x(), 0.0, std::max(0.0, b.x() + b.width())));
        p.setY(std::clamp(p.y(), 0.0, std::max(0.0, b.y() + b.height())));
    }
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // Left handles move x and keep the right edge; right handles change only the width. Handles 2
    // and 7, and 0, leave the horizontal extent alone.
    switch (handle) {
    case 1: case 4: case 6: w = r.x() + r.width() - p.x(); x = p.x(); break;
    case 3: case 5: case 8: w = p.x() - r.x(); break;
    default: break;
    }
    // A negative width means the edge crossed its opposite. For x = 100 and width 200, handle 4
    // dragged to 350 gives width -50 at x = 350, which becomes handle 5 with width 50 at x = 300.
    if (w < 0) {
        handle = horizontalFlip(handle);
        w = -w;
        x -= w;
    }
    // A horizontal flip stays within its row, so the changed handle still selects the right
    // vertical case here.
    switch (handle) {
    case 1: case 2: case 3: h = r.y() + r.height() - p.y(); y = p.y(); break;
    case 6: case 7: case 8: h = p.y() - r.y(); break;
    default: break;
    }
    if (h < 0) {
        handle = verticalFlip(handle);
        h = -h;
        y -= h;
    }
    // selectedRect still holds the old rectangle while the call runs; the handle 1 case there
    // reads its bottom edge.
    selectedRect = frameRectForGraphicBounds(QRectF(x, y, w, h), m_isLockingAspectRatio, handle, view);
    if (view)
        view->update();
    return handle;
}

// The origin and height stay and the width follows: at a ratio of 2, a 300 by 100 rectangle
// becomes 200 by 100.
QRectF SCSelectionBorder::frameRectForGraphicBounds(const QRectF& rect, bool lockedAspect) const
{
    if (!lockedAspect)
        return rect;
    return QRectF(rect.x(), rect.y(), ratio() * rect.height(), rect.height());
}

QRectF SCSelectionBorder::frameRectForGraphicBounds(const QRectF& rect, bool lockedAspect, int handle,
                                                    const QWidget* view) const
{
    if (!lockedAspect)
        return rect;
    const double k = ratio();
    double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Handles 1 and 6 let the width decide the height; the others let the height decide the width.
    // At ratio 2, dragging handle 1 of a 200 by 100 selection at (100, 100) to (60, 90) gives
    // width 240 and height 120, with y = 200 - 120 = 80.
    if (handle == 1) {
        // The edge opposite the handle stays where it was.
        h = w / k;
        y = selectedRect.y() + selectedRect.height() - h;
    } else if (handle == 6) {
        h = w / k;
    } else {
        w = k * h;
    }
    if (!canDrawOffView()) {
        const QRectF b = boundsOf(view);
        // Cutting one side recomputes the other to keep the aspect: in a view 300 high at ratio 2,
        // y = 200 with height 150 is cut to height 100 and width 200.
        if (y + h > b.height()) {
            h = b.height() - y;
            w = h * k;
        }
        if (y < 0)
            y = 0;
        if (x + w > b.width()) {
            w = b.width() - x;
            h = w / k;
        }
    }
    return QRectF(x, y, w, h);
}
