/*
 * Carries an image through turn, pan, mirror, zoom and area crop without touching its pixels. Each
 * step extends one matrix and adjusts one kept rectangle, both in a plane whose y axis grows
 * upward; fitted() and sourceToPicture() turn the result back into Qt coordinates, and render() is
 * where pixels get resampled. The order of the steps matters, since each measures the extent the
 * previous one left. Pan counters are clamped in the caller's settings, so a run can change them.
 */
#include "TileGeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// The y-up plane of an image or view of the given height, seen from Qt coordinates (its own inverse).
QTransform flipOf(double height)
{
    return QTransform(1, 0, 0, -1, 0, height);
}

// A negative limit counts as zero, because std::clamp needs a lower bound that is not above the
// upper one.
qint64 clampCount(qint64 value, qint64 limit)
{
    limit = std::max<qint64>(0, limit);
    return std::clamp(value, -limit, limit);
}
}

TilePicture TilePicture::fromSource(const QImage& image)
{
    TilePicture picture;
    picture.m_source = image;
    const QSizeF size = image.deviceIndependentSize();
    picture.m_sourceToPlane = flipOf(size.height());
    picture.m_extent = QRectF(QPointF(0, 0), size);
    return picture;
}

QSize TilePicture::shownSourceSize(const QSizeF& drawableSize) const
{
    if (isNull() || drawableSize.isEmpty())
        return {};
    const QTransform toDrawable = fitted(drawableSize).sourceToDrawable;
    // Quarter turns and mirroring keep the scale in the determinant.
    const double scale = std::sqrt(std::abs(toDrawable.determinant()));
    const QSizeF size = m_source.deviceIndependentSize() * scale;
    // The 0.01 absorbs rounding noise: 640.005 gives 640, while 640.4 still rounds up to 641.
    return QSize(int(std::ceil(size.width() - 0.01)), int(std::ceil(size.height() - 0.01)));
}

void TilePicture::transform(const QTransform& yUp)
{
    // QTransform applies the left operand first, so the new step acts on the result of the earlier
    // ones. mapRect() gives a bounding box, which is exact for the quarter turns, scales and
    // shifts used here.
    m_sourceToPlane = m_sourceToPlane * yUp;
    m_extent = yUp.mapRect(m_extent);
}

void TilePicture::crop(const QRectF& yUpRect)
{
    // Only the extent shrinks; the matrix still maps the cropped-off pixels, so whoever draws must
    // clip to the visible rectangle. A crop that misses the picture leaves an empty extent, which
    // makes isNull() true.
    const QRectF kept = m_extent.intersected(yUpRect.normalized());
    m_extent = kept.isEmpty() ? QRectF() : kept;
}

TilePicture::Fit TilePicture::fitted(const QSizeF& drawableSize) const
{
    Fit fit;
    if (isNull() || drawableSize.isEmpty())
        return fit;
    const double pw = m_extent.width();
    const double ph = m_extent.height();
    const double dw = drawableSize.width();
    const double dh = drawableSize.height();
    // The smaller ratio lets both sides fit. A 1920x1080 extent in a 960x960 drawable gets scale
    // 0.5, becomes 960x540 and is moved up by half of the spare 420. The extent's own offset is
    // scaled along, so centring relies on it starting at the origin.
    const double scale = std::min(dw / pw, dh / ph);
    double dx = dw - pw * scale;
    double dy = dh - ph * scale;
    // Rounding can leave the fitted width a hair over the drawable's; the offsets then never push it further out.
    if (dw >= pw * scale) {
        dx = std::max(dx, 0.0);
        dy = std::max(dy, 0.0);
    } else {
        dx = std::min(dx, 0.0);
        dy = std::min(dy, 0.0);
    }
    const QTransform place = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(dx * 0.5, dy * 0.5);
    fit.yUpExtent = place.mapRect(m_extent);
    fit.sourceToDrawable = m_sourceToPlane * place * flipOf(dh);
    fit.visibleRect = TileGeometry::flipped(fit.yUpExtent, dh);
    return fit;
}

QTransform TilePicture::sourceToPicture() const
{
    // Flips and shifts in one step: y becomes bottom() - y. QRectF's bottom() is the largest y,
    // which is the upper edge in the y-up plane, so that edge lands on row 0.
    return m_sourceToPlane * QTransform(1, 0, 0, -1, -m_extent.left(), m_extent.bottom());
}

QImage TilePicture::render() const
{
    if (isNull())
        return {};
    // At least one pixel each way, so a sliver thinner than half a pixel still yields a valid
    // image.
    const QSize size(std::max(1, int(std::lround(m_extent.width()))), std::max(1, int(std::lround(m_extent.height()))));
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(sourceToPicture());
    painter.drawImage(0, 0, m_source);
    return out;
}

int TileGeometry::orientationFor(qint64 rotate)
{
    static constexpr int kOrientations[4] = {1, 8, 3, 6};
    // The remainder of a negative count is negative in C++, so 4 is added before the second
    // modulo: -1 gives index 3, orientation 6, and 5 gives index 1, orientation 8.
    return kOrientations[((rotate % 4) + 4) % 4];
}

qint64 TileGeometry::panLimit(double width, qint64 resize)
{
    // u is what the zoom cuts from each side, and 2u / 20 is that margin in steps of 10 pixels.
    // Width 1920 at step 8 gives u = 480 and a limit of 48 steps, so the zoom window never reaches
    // past the panned picture. Without zoom the limit is 0.
    const double u = double(resize) * width * 0.03125;
    return qint64(width - (width - 2 * u)) / 20;
}

QRectF TileGeometry::flipped(const QRectF& rect, double viewHeight)
{
    return QRectF(rect.x(), viewHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

TilePicture TileGeometry::apply(const QImage& image, TileTransformSettings& settings)
{
    TilePicture picture = TilePicture::fromSource(image);
    applyTo(picture, settings);
    return picture;
}

void TileGeometry::applyTo(TilePicture& picture, TileTransformSettings& settings)
{
    if (picture.isNull())
        return;

    if (settings.rotate != 0) {
        QTransform turn;
        switch (orientationFor(settings.rotate)) {
        // Here (x, y) goes to (-y, x), so a 1920x1080 extent lands at x from -1080 to 0 until the
        // shift below moves it back.
        case 8: turn = QTransform(0, 1, -1, 0, 0, 0); break;  // counter-clockwise
        case 3: turn = QTransform(-1, 0, 0, -1, 0, 0); break;
        case 6: turn = QTransform(0, -1, 1, 0, 0, 0); break;  // clockwise
        default: break;
        }
        // A re-oriented image starts at the origin again.
        const QRectF turned = turn.mapRect(picture.extent());
        picture.transform(turn * QTransform::fromTranslate(-turned.left(), -turned.top()));
    }

    if (settings.transX != 0 || settings.transY != 0) {
        const QRectF e = picture.extent();
        const double ratio = e.height() / e.width();
        settings.transX = clampCount(settings.transX, panLimit(e.width(), settings.resize));
        const double v = ratio * double(settings.resize) * e.width() * 0.03125;
        settings.transY = clampCount(settings.transY, qint64(e.height() - (e.height() - 2 * v)) / 20);
        picture.transform(QTransform::fromTranslate(double(settings.transX * 10) + e.left(),
                                                    e.top() + double(settings.transY * 10)));
    }

    if (settings.mirror != 0) {
        // Scaling by -1 puts the range 0 to w at -w to 0; adding w restores it. A pan made before
        // is mirrored too.
        const double w = picture.extent().width();
        picture.transform(QTransform::fromScale(double(settings.mirror), 1) *
                          QTransform::fromTranslate(settings.mirror == 1 ? 0.0 : w, 0));
    }

    if (settings.resize != 0) {
        const QRectF e = picture.extent();
        const double v = e.width() * double(settings.resize) * 0.03125;
        // Taking the same share of the height keeps the aspect ratio: step 8 on 1920x1080 cuts 480
        // and 270 per side and leaves 960x540.
        const double vy = e.height() / e.width() * v;
        picture.crop(QRectF(v, vy, e.width() - 2 * v, e.height() - 2 * vy));
        if (picture.isNull())
            return;
        picture.transform(QTransform::fromTranslate(-v, -vy));
    }

    const QRectF& select = settings.selectRect;
    const QRectF& screen = settings.screenRect;
    if (!(select.x() == 0 && select.y() == 0 && select.width() == 0 && select.height() == 0)) {
        const QRectF e = picture.extent();
        const bool wide = select.width() >= select.height();
        // An area chosen on a view of no size has no scale; the picture is left whole rather than divided by zero.
        if ((wide && screen.height() > 0) || (!wide && screen.width() > 0)) {
            // One scale, taken from the longer side of the selection, serves both axes. Selecting
            // 400x200 at (100, 50) on a 960x540 view of a 1920x1080 picture gives s = 2; the
            // flipped y is 290, so the crop is 800x400 at (200, 580).
            const double s = wide ? e.height() / screen.height() : e.width() / screen.width();
            const QRectF area = flipped(select, screen.height());
            picture.crop(QRectF(area.x() * s, area.y() * s, area.width() * s, area.height() * s));
            if (picture.isNull())
                return;
            picture.transform(QTransform::fromTranslate(-area.x() * s, -area.y() * s));
        }
    }
}
