/*
 * Renders a region of a widget into an image of exactly the requested size, with black wherever
 * the region leaves the widget.
 */
#include "ViewScreenshot.h"

#include "core/Singleton.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

QImage pictureScreenshot(QWidget* container, const QRect& region)
{
    if (!container || !container->isVisible() || region.isEmpty())
        return {};
    const QRect inside = region.intersected(container->rect());
    VLOG_INFO(QStringLiteral("screenshot of %1,%2 %3x%4")
                  .arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height()));
    const QPixmap drawn = inside.isEmpty() ? QPixmap() : container->grab(inside);
    const qreal ratio = drawn.isNull() ? container->devicePixelRatioF() : drawn.devicePixelRatio();
    // Sized in device pixels: 100 x 50 at ratio 2 gives 200 x 100. Setting the ratio lets the
    // painter below keep using widget coordinates.
    QImage picture(region.size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);
    if (!drawn.isNull()) {
        QPainter painter(&picture);
        // A region starting at x = -10 is grabbed from 0 and drawn at 10, leaving a black strip on
        // the left.
        painter.drawPixmap(inside.topLeft() - region.topLeft(), drawn);
    }
    return picture;
}

QImage viewScreenshot(QWidget* container, const QWidget* view)
{
    if (!container || !view || (view != container && !container->isAncestorOf(view)))
        return {};
    const QRect area(view->mapTo(container, QPoint(0, 0)), view->size());
    return pictureScreenshot(container, area);
}
