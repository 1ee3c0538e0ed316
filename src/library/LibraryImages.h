#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The pictures the library cells and the sort popover name ("CameraStar", "CameraFavstar", "icon fave",
// "Radio - Off", "Success_White", "radio_on", "radio_off", "folder", "pdf", "play", "video", "image"): kind
// icons from the icon theme, the small badges and marks drawn here in the house colours so they read on any theme.
namespace LibraryImages {
QIcon icon(const QString& imageName);
QPixmap pixmap(const QString& imageName, int size);
}
