/*
 * Paints one image centred in the widget, shrunk if needed, and runs a spinner that its callers
 * start and stop independently of setImage.
 */
#include "FittedImageView.h"

#include "widgets/NLSpinner.h"

#include <QPainter>

namespace {
constexpr int kSpinnerSide = 40;
}

FittedImageView::FittedImageView(QWidget* parent)
    : QWidget(parent)
{
    m_spinner = new NLSpinner(this);
    m_spinner->resize(kSpinnerSide, kSpinnerSide);
    m_spinner->setIsDisplayedWhenStopped(false);
    m_spinner->hide();
}

void FittedImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void FittedImageView::startLoading()
{
    m_loading = true;
    m_spinner->show();
    m_spinner->raise();
    m_spinner->startAnimation();
}

void FittedImageView::stopLoading()
{
    m_loading = false;
    m_spinner->stopAnimation();
    m_spinner->hide();
}

void FittedImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The spinner is in no layout, so it is centred by hand at each resize.
    m_spinner->move((width() - kSpinnerSide) / 2, (height() - kSpinnerSide) / 2);
}

void FittedImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Sizes are in logical pixels, so a high-density image is not taken for a larger one. An image
    // of 200 x 100 in a 100 x 100 view becomes 100 x 50, drawn 25 from the top.
    QSizeF shown = m_image.deviceIndependentSize();
    // Small pictures keep their own size; larger ones shrink to fit.
    if (shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
    painter.drawImage(target, m_image);
}
