/*
 * Draws one bundled picture, centred and scaled to fit. A successful load stores pixmap and name
 * together and asks for a repaint.
 */
#include "ImageLayerView.h"

#include <QPainter>

#include "BundleImages.h"

ImageLayerView::ImageLayerView(QWidget* parent)
    : QWidget(parent)
{
}

bool ImageLayerView::setImageNamed(const QString& name)
{
    const QPixmap image = BundleImages::named(name);
    if (image.isNull())
        return false;
    m_image = image;
    m_imageName = name;
    update();
    return true;
}

void ImageLayerView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 400x200 picture in a 300x300 view becomes 300x150, drawn at (0, 75).
    const QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawPixmap(target, m_image);
}
