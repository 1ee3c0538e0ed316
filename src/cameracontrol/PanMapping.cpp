#include "PanMapping.h"

#include <QStringList>

namespace PanMapping {

int quarterTurns(qint64 rotate)
{
    return int(((rotate % 4) + 4) % 4);
}

QString cameraDirection(const QString& control, qint64 rotate)
{
    // Clockwise order as seen on screen; each quarter turn of the tile moves a pad direction one step on.
    static const QStringList order{QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Right"),
                                   QStringLiteral("Down")};
    const int index = order.indexOf(control);
    if (index < 0)
        return control;
    return order.at((index + quarterTurns(rotate)) % 4);
}

} // namespace PanMapping
