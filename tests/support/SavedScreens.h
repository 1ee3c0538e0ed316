#pragma once

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Keeps what a screen looked like in a test as a PNG for a person to look at: in $VELMO_SCREENS_DIR, or in the
// folder the test target names (Testing/screens of the build), or in "screens" below the working folder.
namespace SavedScreens {

inline QString folder()
{
    QString dir = qEnvironmentVariable("VELMO_SCREENS_DIR");
#ifdef VELMO_SCREENS_DIR_DEFAULT
    if (dir.isEmpty())
        dir = QStringLiteral(VELMO_SCREENS_DIR_DEFAULT);
#endif
    if (dir.isEmpty())
        dir = QDir::current().filePath(QStringLiteral("screens"));
    QDir().mkpath(dir);
    return dir;
}

inline bool save(const QPixmap& picture, const QString& name)
{
    return picture.save(QDir(folder()).filePath(name + QStringLiteral(".png")));
}

inline bool save(QWidget* widget, const QString& name)
{
    return save(widget->grab(), name);
}

// A window with a window of its own (a dialog, a popover) over it, as the user sees the two together.
inline bool saveOver(QWidget* window, QWidget* above, const QString& name)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    const QPoint at = window->mapFromGlobal(above->mapToGlobal(QPoint(0, 0)));
    const QPixmap top = above->grab();
    // A soft edge where a window manager would draw the frame's shadow.
    for (int spread = 6; spread > 0; --spread) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(12, 0, 51, 10));
        painter.drawRoundedRect(QRect(at, top.deviceIndependentSize().toSize()).adjusted(-spread, -spread + 2, spread,
                                                                                         spread + 2),
                                spread, spread);
    }
    painter.drawPixmap(at, top);
    painter.end();
    return save(picture, name);
}

} // namespace SavedScreens
