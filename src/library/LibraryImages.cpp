/*
 * Finds a picture for an image name by trying sources in turn. Names that drawn() knows are
 * painted in code and win over any icon theme. Other names go through icon(), which tries the
 * theme and then IconTable. pixmap() adds a last resort, a simple painted shape, for when the icon
 * yields nothing. An empty result at one stage is the signal to try the next.
 */
#include "LibraryImages.h"

#include "widgets/IconTable.h"
#include "widgets/WidgetStyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace LibraryImages {
namespace {
const QColor kStarGold(245, 176, 0);
const QColor kStarOutline(150, 146, 170);
const QColor kSelectedGreen = QColor::fromRgbF(0.28f, 0.78f, 0.59f);

QPainterPath starPath(const QRectF& box)
{
    QPainterPath path;
    const QPointF centre = box.center();
    const double outer = box.width() / 2.0;
    const double inner = outer * 0.45;
    // Ten points 36 degrees apart alternate between tips and notches. The first angle, -90, points
    // up because y grows downwards. For size 24 the box is 21 wide, so the tips lie at 10.5 and
    // the notches at 4.725 from the centre.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPixmap drawn(const QString& name, int size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The pixmap has real device pixels but is painted in logical units: size 24 at ratio 2 makes
    // 48 pixels, and the coordinates below still run to 24.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of an outline falls outside its path. The inset of 1.5 leaves room for the widest
    // outline used on this box, 1.6, which reaches out 0.8.
    const QRectF box(1.5, 1.5, size - 3.0, size - 3.0);
    if (name == QLatin1String("CameraFavstar")) {
        p.setPen(QPen(kStarGold.darker(115), 1.2));
        p.setBrush(kStarGold);
        p.drawPath(starPath(box));
    } else if (name == QLatin1String("CameraStar") || name == QLatin1String("icon fave")) {
        p.setPen(QPen(name == QLatin1String("icon fave") ? kStarOutline.lighter(130) : kStarOutline, 1.5));
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawPath(starPath(box));
    } else if (name == QLatin1String("Radio - Off") || name == QLatin1String("radio_off")) {
        p.setPen(QPen(WidgetStyle::outlineColor(), 1.6));
        p.setBrush(Qt::white);
        p.drawEllipse(box);
    } else if (name == QLatin1String("radio_on")) {
        p.setPen(QPen(WidgetStyle::primaryColor(), 1.6));
        p.setBrush(Qt::white);
        p.drawEllipse(box);
        p.setPen(Qt::NoPen);
        p.setBrush(WidgetStyle::primaryColor());
        // The dot is the ring's box drawn in by a quarter of the size on each side: at size 24,
        // from 21 wide to 9.
        p.drawEllipse(box.adjusted(size * 0.25, size * 0.25, -size * 0.25, -size * 0.25));
    } else if (name == QLatin1String("Success_White")) {
        // The stroke grows with the size, 3 wide at 24, but stays at 1.6 below a size of 12.8 so
        // that small ticks remain visible.
        QPen pen(Qt::white, std::max(1.6, size / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath tick;
        tick.moveTo(size * 0.26, size * 0.52);
        tick.lineTo(size * 0.44, size * 0.70);
        tick.lineTo(size * 0.76, size * 0.34);
        p.drawPath(tick);
    } else if (name == QLatin1String("play")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(12, 0, 51, 150));
        p.drawEllipse(box);
        QPainterPath triangle;
        triangle.moveTo(size * 0.40, size * 0.30);
        triangle.lineTo(size * 0.72, size * 0.50);
        triangle.lineTo(size * 0.40, size * 0.70);
        triangle.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(triangle);
    } else {
        // A null pixmap tells both callers that this name is not painted here; the blank one made
        // above is discarded.
        return {};
    }
    return pixmap;
}

QString themeName(const QString& name)
{
    if (name == QLatin1String("folder"))
        return QStringLiteral("folder-blue");
    if (name == QLatin1String("pdf"))
        return QStringLiteral("application-pdf");
    if (name == QLatin1String("video"))
        return QStringLiteral("video-x-generic");
    if (name == QLatin1String("image"))
        return QStringLiteral("image-x-generic");
    if (name == QLatin1String("sort"))
        return QStringLiteral("view-sort-ascending");
    if (name == QLatin1String("drive"))
        return QStringLiteral("drive-harddisk");
    if (name == QLatin1String("recent"))
        return QStringLiteral("document-open-recent");
    if (name == QLatin1String("cloud"))
        return QStringLiteral("folder-cloud");
    if (name == QLatin1String("dropdown"))
        return QStringLiteral("arrow-down");
    if (name == QLatin1String("more"))
        return QStringLiteral("overflow-menu");
    // An empty name makes icon() skip the theme and go straight to IconTable.
    return {};
}

// A plain page or folder shape for a kind icon the theme lacks.
QPixmap drawnKind(const QString& name, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (name == QLatin1String("folder")) {
        p.setBrush(QColor(61, 174, 233));
        p.drawRoundedRect(QRectF(size * 0.08, size * 0.22, size * 0.84, size * 0.62), 4, 4);
        // The tab reaches from 0.16 to 0.30 of the height and the body starts at 0.22, so they
        // overlap and read as one shape.
        p.drawRoundedRect(QRectF(size * 0.08, size * 0.16, size * 0.36, size * 0.14), 3, 3);
        return pixmap;
    }
    // Any name other than "folder" gets a page, so an unknown name still yields a visible picture.
    p.setBrush(name == QLatin1String("pdf") ? QColor(218, 68, 83) : WidgetStyle::outlineColor());
    p.drawRoundedRect(QRectF(size * 0.2, size * 0.08, size * 0.6, size * 0.84), 4, 4);
    if (name == QLatin1String("pdf")) {
        p.setPen(Qt::white);
        // The letters scale with the page but not below 8: size 96 gives 16, and sizes under 54
        // give 8.
        QFont font = WidgetStyle::font(std::max(8, size / 6), QFont::Bold);
        p.setFont(font);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("PDF"));
    }
    return pixmap;
}
}

QPixmap pixmap(const QString& imageName, int size)
{
    // Painted at the size asked for. Going through icon() would instead scale a drawing made at
    // 48.
    QPixmap own = drawn(imageName, size);
    if (!own.isNull())
        return own;
    // QIcon does not enlarge what it finds, so this pixmap may be smaller than size.
    QPixmap themed = icon(imageName).pixmap(size, size);
    return themed.isNull() ? drawnKind(imageName, size) : themed;
}

QIcon icon(const QString& imageName)
{
    const QPixmap own = drawn(imageName, 48);
    if (!own.isNull())
        return QIcon(own);
    const QString theme = themeName(imageName);
    if (!theme.isEmpty()) {
        // Makes sure the fallback theme is set before the first look-up.
        IconTable::icon(QStringLiteral("folder"));
        QIcon found = QIcon::fromTheme(theme);
        if (!found.isNull())
            return found;
        // Themes may lack the blue variant, so the plain folder name is tried next. Its result is
        // returned even when null, which leads pixmap() to the painted folder and bypasses
        // IconTable.
        if (imageName == QLatin1String("folder"))
            return QIcon::fromTheme(QStringLiteral("folder"));
    }
    return IconTable::icon(imageName);
}
}
