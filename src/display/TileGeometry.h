#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <QtGlobal>

// The digital settings of a tile that shape its picture. The counters are the tile's own; the chain clamps the pan
// counters and writes them back.
struct TileTransformSettings {
    qint64 rotate = 0;  // quarter turns; +1 per left (counter-clockwise) turn, not wrapped
    qint64 transX = 0;  // pan steps of 10 image pixels; positive moves the picture right
    qint64 transY = 0;  // positive moves the picture up
    qint64 mirror = 1;  // 1 normal, -1 mirrored left to right
    qint64 resize = 0;  // digital zoom step 0..15; each step takes W/32 off each side
    QRectF selectRect;  // area to keep, in Qt coordinates of screenRect; null for no crop
    QRectF screenRect;  // the view on which the area was chosen (only its size counts)
};

// What the transform chain makes of one source image: where each source pixel lands and which part is kept. The
// pixels are computed only when the picture is drawn or rendered, so a chain run per frame costs a few matrix
// products.
//
// The chain works in a plane whose y axis grows upward (the picture model the tile's rules are written in); it is
// converted to Qt's coordinates only in this class, by fromSource() and by the accessors that give Qt geometry.
class TilePicture {
public:
    TilePicture() = default;
    // The whole image, unchanged. Its geometry is in logical pixels (deviceIndependentSize()): an image delivered
    // with fewer pixels than its source, and a device pixel ratio to say so, keeps the source's geometry.
    static TilePicture fromSource(const QImage& image);

    bool isNull() const { return m_source.isNull() || m_extent.isEmpty(); }
    const QImage& source() const { return m_source; }
    // The kept part in the y-up plane.
    QRectF extent() const { return m_extent; }
    QSizeF size() const { return m_extent.size(); }

    // Steps of the chain, in the y-up plane.
    void transform(const QTransform& yUp);
    void crop(const QRectF& yUpRect);

    // The picture laid into a drawable of drawableSize: scaled to fit, centred; the fitted extent in the y-up plane.
    struct Fit {
        QTransform sourceToDrawable;  // Qt coordinates: source pixels to drawable pixels
        QRectF visibleRect;           // Qt coordinates of the drawable
        QRectF yUpExtent;             // the same rectangle in the y-up plane of the drawable
    };
    Fit fitted(const QSizeF& drawableSize) const;
    // The pixel size the whole source image is drawn at when the picture is fitted into drawableSize (in that
    // drawable's pixels); empty for a null picture.
    QSize shownSourceSize(const QSizeF& drawableSize) const;
    // The transform from source pixels to picture pixels, Qt coordinates, picture top-left at (0, 0).
    QTransform sourceToPicture() const;
    // The picture's pixels (ARGB32 premultiplied); a null image for a null picture.
    QImage render() const;

private:
    QImage m_source;
    QTransform m_sourceToPlane;  // Qt source pixels (logical) to the y-up plane
    QRectF m_extent;
};

// The tile's transform chain: rotation, pan, mirror, digital zoom and area crop, in that order, each only under
// its condition. The pan counters are clamped into the range the zoom allows and stored back into settings.
class TileGeometry {
public:
    static TilePicture apply(const QImage& image, TileTransformSettings& settings);
    static void applyTo(TilePicture& picture, TileTransformSettings& settings);

    // Image orientation for quarter turns, EXIF numbering: 1 up, 8 left, 3 down, 6 right.
    static int orientationFor(qint64 rotate);
    // Largest pan count either way for an extent of the given size and zoom step.
    static qint64 panLimit(double width, qint64 resize);
    // A rectangle in Qt coordinates of a view of the given height, in the y-up plane of the same view (and back:
    // the conversion is its own inverse).
    static QRectF flipped(const QRectF& rect, double viewHeight);
};
