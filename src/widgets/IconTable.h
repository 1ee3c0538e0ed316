#pragma once

#include <QIcon>
#include <QString>

// The one table from the image names the screens use to freedesktop icon names, looked up in the desktop's theme
// with Breeze as the fallback theme.
class IconTable {
public:
    // The theme icon for an image name; an empty icon for an unknown name.
    static QIcon icon(const QString& imageName);
    // The freedesktop name an image name maps to, or an empty text.
    static QString themeName(const QString& imageName);
};
