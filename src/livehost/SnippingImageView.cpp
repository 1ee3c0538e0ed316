/*
 * Forwards left-button drags to one selection border and paints that border as an overlay. Each
 * paint applies the vision limits, draws the marker and then publishes it to the library session.
 * The mouse handlers do not apply the limits themselves, so a dragged rectangle is limited at the
 * next repaint. The marker is held by a QPointer, which turns null if the object is destroyed,
 * hence the checks before each use.
 */
#include "SnippingImageView.h"

#include "SCSelectionBorder.h"

#include "store/GlobalObjects.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

SnippingImageView::SnippingImageView(GlobalObjects& objects, QWidget* parent)
    : QWidget(parent), m_objects(objects), m_cropMarker(new SCSelectionBorder(this))
{
    setObjectName(QStringLiteral("screenshotImgView"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_cropMarker->selectedRect = kInitialRect;
    m_cropMarker->setColors(Qt::red);
}

SnippingImageView::~SnippingImageView() = default;

SCSelectionBorder* SnippingImageView::cropMarker() const
{
    return m_cropMarker;
}

QRectF SnippingImageView::selectedRect() const
{
    return m_cropMarker ? m_cropMarker->selectedRect : QRectF();
}

void SnippingImageView::setSelectedRect(const QRectF& rect)
{
    if (!m_cropMarker)
        return;
    // The rectangle is stored as given; the repaint requested here applies the vision limits.
    m_cropMarker->selectedRect = rect;
    update();
}

void SnippingImageView::applyVisionLimits()
{
    if (!visionOpen || !m_cropMarker)
        return;
    const QRectF r = m_cropMarker->selectedRect;
    // aspectRate must be set before the limits are used: at its initial 0 the "Resolution" branch
    // would shrink the selection to nothing.
    const double s = aspectRate;
    QSizeF size;
    // Per dimension: the aspect of the rectangle is not kept.
    if (visionType == QLatin1String("Resolution")) {
        // At a scale of 0.5 the range is 80 by 60 to 320 by 240, so a 400 by 100 selection becomes
        // 320 by 100.
        m_cropMarker->minSize = QSizeF(160 * s, 120 * s);
        size = r.size().expandedTo(m_cropMarker->minSize).boundedTo(QSizeF(640 * s, 480 * s));
    } else {
        m_cropMarker->minSize = QSizeF(400 * s, 300 * s);
        size = r.size().expandedTo(m_cropMarker->minSize);
    }
    // The top-left corner stays fixed, so a change in size shows at the right and bottom edges.
    m_cropMarker->selectedRect = QRectF(r.topLeft(), size);
}

void SnippingImageView::publishMarker()
{
    if (m_cropMarker)
        m_objects.croperSize = m_cropMarker.data();
}

void SnippingImageView::paintEvent(QPaintEvent*)
{
    if (!m_cropMarker)
        return;
    applyVisionLimits();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    m_cropMarker->drawContentInView(painter, this);
    m_cropMarker->setColors(Qt::red);
    publishMarker();
}

void SnippingImageView::mousePressEvent(QMouseEvent* event)
{
    if (!m_cropMarker || event->button() != Qt::LeftButton)
        return;
    m_cropMarker->selectAndTrackMouse(event->position(), this);
    m_cropMarker->setColors(Qt::red);
    publishMarker();
}

void SnippingImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_cropMarker && m_cropMarker->isTracking())
        m_cropMarker->trackMouse(event->position(), this);
}

void SnippingImageView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not end it.
    if (m_cropMarker && m_cropMarker->isTracking() && event->button() == Qt::LeftButton)
        m_cropMarker->endTrackingMouse(event->position(), this);
}
