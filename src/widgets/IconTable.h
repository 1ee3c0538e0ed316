#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The one table from the image names the screens use to freedesktop icon names, looked up in the desktop's theme
// with Breeze as the fallback theme.
class IconTable {
public:
    // The theme icon for an image name; an empty icon for an unknown name.
    static QIcon icon(const QString& imageName);
    // The freedesktop name an image name maps to, or an empty text.
    static QString themeName(const QString& imageName);
    // The theme icon of an image name drawn in one colour, as the dark live window shows its controls; a null
    // pixmap for an unknown name.
    static QPixmap tinted(const QString& imageName, const QColor& colour, int side);
};
