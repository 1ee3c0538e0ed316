/*
 * Turns a plain picture name into a path among the bundled help resources.
 */
#include "BundleImages.h"

#include <QFileInfo>

namespace {
QString pathOf(const QString& name)
{
    // Names become resource paths: only plain names may take part.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'.'))
        return {};
    // The order matters: with both files present, "a" gives a.svg, not a.png. Callers pass the
    // name without its extension.
    for (const char* extension : {".svg", ".png"}) {
        const QString path = QStringLiteral(":/help/") + name + QLatin1String(extension);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}
}

QPixmap BundleImages::named(const QString& name)
{
    const QString path = pathOf(name);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

bool BundleImages::exists(const QString& name)
{
    return !pathOf(name).isEmpty();
}
