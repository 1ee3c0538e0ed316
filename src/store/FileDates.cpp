/*
 * Reads file times in two ways: through QFileInfo as date objects, or through one statx call as
 * plain milliseconds. Both fall back to the modification time when no birth time is available.
 */
#include "FileDates.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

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

std::optional<qint64> createdMSecs(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return createdMSecsAt(AT_FDCWD, QFile::encodeName(path).constData());
}

std::optional<qint64> createdMSecsAt(int folderDescriptor, const char* name)
{
    struct statx st {};
    // The call can succeed without a birth time, so the returned mask decides which field may be
    // used.
    if (::statx(folderDescriptor, name, 0, STATX_BTIME | STATX_MTIME, &st) != 0)
        return std::nullopt;
    const statx_timestamp& t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
    // Nanoseconds are cut down to whole milliseconds: 5 s and 7900000 ns give 5007.
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}
