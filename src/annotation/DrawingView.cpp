/*
 * Turns mouse presses and drags into strokes and paints them. A press opens a Line with the
 * current tool's width and colour, each drag appends a point to the last Line, and paintEvent
 * draws the list from oldest to newest, so later strokes lie on top. The annotating and zoom flags
 * are read at every event and not watched, so a change of them shows only at the next repaint.
 */
#include "DrawingView.h"

#include "core/LiveSession.h"
#include "core/Singleton.h"
#include "store/GlobalObjects.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

DrawingView::DrawingView(AnnotationSettings& settings, const LiveSession& live, const GlobalObjects& objects,
                         QWidget* parent)
    : AnnotationOverlay(parent), m_settings(settings), m_live(live), m_objects(objects)
{
    setObjectName(QStringLiteral("drawingView"));
    setAttribute(Qt::WA_NoSystemBackground, true);
}

// Only the highlighter's colour takes an opacity from the settings; the pen's follows from its
// index alone.
void DrawingView::updateStrokeColor()
{
    m_strokeColor = m_settings.isHighlighter()
                        ? AnnotationSettings::highlighterColor(m_settings.highlighterColorIndex, m_settings.highlighterAlpha)
                        : AnnotationSettings::penColor(m_settings.penColorIndex);
}

void DrawingView::updateStrokeWidth()
{
    m_strokeWidth = float(m_settings.isHighlighter() ? m_settings.highlighterWidth : m_settings.penWidth);
}

int DrawingView::lineCount() const
{
    return int(m_lines.size());
}

void DrawingView::clearLines()
{
    m_lines.clear();
    // The count refers to positions in m_lines, so it has to fall with the list; otherwise new
    // strokes would pass for logged ones.
    m_loggedLines = 0;
    update();
}

void DrawingView::removeLastLine()
{
    if (m_lines.isEmpty())
        return;
    m_lines.removeLast();
    // With three strokes, all logged, the count drops from 3 to 2, so the next stroke, at position
    // 2, is logged again.
    m_loggedLines = std::min(m_loggedLines, m_lines.size());
    update();
}

bool DrawingView::strokesShown() const
{
    return m_live.isAnnotating || m_objects.cameraViewLevelZoomInProgress;
}

void DrawingView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        mouseDown(event);
}

void DrawingView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // A move event has no button of its own, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event);
}

void DrawingView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void DrawingView::mouseDown(QMouseEvent* event)
{
    if (!m_live.isAnnotating) {
        if (m_objects.cameraViewLevelZoomInProgress)
            update();
        return;
    }
    updateStrokeWidth();
    updateStrokeColor();
    // The stroke keeps its own copy of width and colour; later changes in the settings leave it as
    // it was drawn.
    m_lines.append(Line{m_strokeWidth, m_strokeColor, {}});
    update();
    // The press point is the stroke's first point.
    mouseDragged(event);
}

void DrawingView::mouseDragged(QMouseEvent* event)
{
    if (!m_live.isAnnotating) {
        if (m_objects.cameraViewLevelZoomInProgress)
            update();
        return;
    }
    // Clearing the strokes while the button is held leaves no stroke to extend, and last() needs
    // one.
    if (m_lines.isEmpty())
        return;
    m_lines.last().points.append(event->position());
    update();
}

void DrawingView::paintEvent(QPaintEvent*)
{
    if (!strokesShown())
        return;
    // Refreshes what strokeColor() and strokeWidth() report; the strokes below are drawn with
    // their own stored values.
    updateStrokeWidth();
    updateStrokeColor();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (line.points.isEmpty())
            continue;
        // Each stroke is one path stroked once, so a highlighter stroke crossing itself does not darken. Qt's
        // stroker drops a path of zero length, so a click is drawn as the round-capped point it stands for.
        const QPen pen(line.color, line.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        QPainterPath path(line.points.first());
        for (const QPointF& point : line.points)
            path.lineTo(point);
        if (path.length() > 0) {
            painter.strokePath(path, pen);
        } else {
            painter.setPen(pen);
            painter.drawPoint(line.points.first());
        }
        // Strokes are logged in list order, so one count is enough: with a count of 2 and three
        // strokes, only the one at position 2 goes on to the log.
        if (i < m_loggedLines)
            continue;
        m_loggedLines = i + 1;
        const QString description = line.color.name(QColor::HexArgb);
        if (!m_settings.isHighlighter())
            VLOG_INFO(QStringLiteral("stroke color ") + description);
        VLOG_INFO(QStringLiteral("stroke color == ") + description);
    }
}
