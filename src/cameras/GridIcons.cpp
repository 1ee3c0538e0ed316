/*
 * Turns the grid's image names into icons. Names for radio marks and stars are painted here on a
 * transparent square pixmap, and the others go through a table to a desktop theme icon. The two
 * connection marks are then recoloured white, and a name found nowhere gives a null icon.
 */
#include "GridIcons.h"

#include "core/StylePresets.h"

#include <QHash>
#include <functional>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {
constexpr int kDrawnSize = 64;

// Runs the callback at once, while the painter is open on the pixmap, so callbacks may capture
// local values but must not keep the painter. They draw in coordinates from 0 to 64.
QIcon drawn(const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(kDrawnSize, kDrawnSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return QIcon(pixmap);
}

QIcon radio(bool on)
{
    return drawn([on](QPainter& p) {
        const QColor brand = StylePresets::brandColour();
        // The pen straddles the circle's edge: 2.5 pixels outside a circle spanning 6 to 58 gives
        // 3.5 to 60.5, which still fits the 64-pixel square.
        p.setPen(QPen(on ? brand : QColor(0x9a, 0x98, 0xa8), 5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 52, 52));
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(brand);
            p.drawEllipse(QRectF(18, 18, 28, 28));
        }
    });
}

QIcon themed(const QString& name, const QIcon& fallback = {})
{
    // Setting the theme name affects the whole application, so it happens only when no theme, or
    // just the bare hicolor base, is in effect.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    return QIcon::fromTheme(name, fallback);
}

// The theme's monochrome glyph in another colour, for the dark card face.
QIcon tinted(const QIcon& icon, const QColor& colour)
{
    QPixmap pixmap = icon.pixmap(kDrawnSize, kDrawnSize);
    QPainter painter(&pixmap);
    // SourceIn keeps the pixmap's alpha and replaces its colour, so the fill lands only where the
    // glyph is opaque and its shape survives.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    return QIcon(pixmap);
}
}

namespace GridIcons {

QIcon star(bool filled, const QColor& colour)
{
    return drawn([filled, colour](QPainter& p) {
        QPainterPath path;
        // Ten points 36 degrees apart alternate between outer radius 28 and inner radius 12,
        // starting straight up. Point 0 is (32, 5) and point 1, at -54 degrees, is about (39.1,
        // 23.3).
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 28.0 : 12.0;
            const double angle = qDegreesToRadians(-90.0 + i * 36.0);
            const QPointF point(32 + radius * qCos(angle), 33 + radius * qSin(angle));
            i == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        path.closeSubpath();
        p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
        p.drawPath(path);
    });
}

QIcon icon(const QString& imageName)
{
    const QColor brand = StylePresets::brandColour();
    if (imageName == QLatin1String("radio_on"))
        return radio(true);
    if (imageName == QLatin1String("radio_off"))
        return radio(false);
    if (imageName == QLatin1String("CameraFavstar"))
        return star(true, QColor(0xf5, 0xb7, 0x2f));
    if (imageName == QLatin1String("Camera_Star"))
        return star(false, Qt::white);
    if (imageName == QLatin1String("fave icon"))
        return star(false, brand);
    if (imageName == QLatin1String("icon favourite"))
        return star(true, Qt::white);
    static const QHash<QString, QString> names{
        {QStringLiteral("wifi"), QStringLiteral("network-wireless")},
        {QStringLiteral("Wifi-black"), QStringLiteral("network-wireless")},
        {QStringLiteral("usb"), QStringLiteral("drive-removable-media-usb")},
        {QStringLiteral("play"), QStringLiteral("media-playback-start")},
        {QStringLiteral("info"), QStringLiteral("documentinfo")},
        {QStringLiteral("filter"), QStringLiteral("view-filter")},
        {QStringLiteral("add"), QStringLiteral("list-add")},
        {QStringLiteral("sync"), QStringLiteral("view-refresh")},
        {QStringLiteral("connect"), QStringLiteral("network-connect")},
        {QStringLiteral("no_camera"), QStringLiteral("camera-web")},
    };
    // An unknown key yields an empty string, which becomes the null icon below.
    const QString name = names.value(imageName);
    if (name.isEmpty())
        return QIcon();
    // The kind marks sit on the card picture.
    if (imageName == QLatin1String("wifi") || imageName == QLatin1String("usb"))
        return tinted(themed(name), Qt::white);
    return themed(name);
}

} // namespace GridIcons
