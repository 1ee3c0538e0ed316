#include "FileDates.h"

#include <QFileInfo>

namespace FileDates {

std::optional<Dates> read(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    Dates dates;
    dates.modified = info.lastModified();
    dates.created = info.birthTime();
    if (!dates.created.isValid())
        dates.created = dates.modified;
    if (!dates.modified.isValid())
        return std::nullopt;
    return dates;
}

}
