#pragma once

#include <QPixmap>
#include <QString>

// The check-box and radio images of the split-screen lists and the camera picker: the theme icon where the icon
// table has one, else a small radio mark drawn here (filled for the "on" images, a ring for the "off" ones).
namespace SplitIcons {
QPixmap pixmap(const QString& imageName, int size);
}
