#pragma once

#include <QPixmap>
#include <QString>

// The pictures the guide pages ship with (help pictures, tour pointers), looked up by name among the bundled
// resources.
class BundleImages {
public:
    // The bundled picture of that name; a null pixmap when there is none.
    static QPixmap named(const QString& name);
    static bool exists(const QString& name);
};
