/*
 * Paints one picture or icon beneath a spinner that is a child widget. The setters only store the
 * image with a flag and ask for a repaint; paintEvent() then chooses the drawing by that flag.
 * Loading state lives in the spinner's visibility alone, so setting or clearing an image does not
 * stop the spinner.
 */
#include "ItemImageView.h"

#include "widgets/NLSpinner.h"
#include "widgets/WidgetStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kPaleGround(245, 247, 250);
constexpr int kSpinnerSide = 28;
}

ItemImageView::ItemImageView(QWidget* parent)
    : QWidget(parent)
    , m_spinner(new NLSpinner(this))
{
    m_spinner->setForegroundColor(WidgetStyle::primaryColor());
    m_spinner->resize(kSpinnerSide, kSpinnerSide);
    m_spinner->hide();
}

void ItemImageView::setImage(const QImage& image)
{
    m_image = image;
    m_isIcon = false;
    update();
}

void ItemImageView::setIconImage(const QImage& icon)
{
    m_image = icon;
    m_isIcon = true;
    update();
}

void ItemImageView::clear()
{
    m_image = QImage();
    m_isIcon = false;
    update();
}

void ItemImageView::startLoading()
{
    m_spinner->show();
    m_spinner->raise();
    m_spinner->startAnimation();
}

void ItemImageView::stopLoading()
{
    m_spinner->stopAnimation();
    m_spinner->hide();
}

bool ItemImageView::isLoading() const
{
    // isVisible() is also false while a parent is hidden, so a spinner started in a hidden cell
    // reads as not loading until the cell is shown.
    return m_spinner->isVisible();
}

void ItemImageView::resizeEvent(QResizeEvent*)
{
    m_spinner->move((width() - kSpinnerSide) / 2, (height() - kSpinnerSide) / 2);
}

void ItemImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    // Only the top corners are rounded: the name card closes the cell below.
    QPainterPath clip;
    // The shape reaches 12 below the widget, more than the radius of 10, so its lower curves fall
    // outside.
    clip.addRoundedRect(area.adjusted(0, 0, 0, 12), 10, 10);
    p.setClipPath(clip);
    p.fillRect(area, kPaleGround);
    if (m_image.isNull())
        return;
    if (m_isIcon) {
        const QSizeF size = m_image.deviceIndependentSize();
        const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                            size.width(), size.height());
        p.drawImage(target, m_image);
        return;
    }
    const QSizeF source = m_image.size();
    // The larger ratio makes the picture cover the area: 400x200 in 100x100 gives max(0.25, 0.5) =
    // 0.5, so a 200x200 piece is cut from x = 100.
    const double scale = std::max(area.width() / source.width(), area.height() / source.height());
    const QSizeF shown(area.width() / scale, area.height() / scale);
    const QRectF cut((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                     shown.height());
    p.drawImage(area, m_image, cut);
}
