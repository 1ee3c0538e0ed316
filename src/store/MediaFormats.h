#pragma once

#include <QStringList>

// The file extensions the application shows as media, each with its leading dot. Both lists are compared
// case-sensitively, so upper- and lower-case forms stand where both occur.
namespace MediaFormats {

QStringList videos();
QStringList images();

} // namespace MediaFormats
