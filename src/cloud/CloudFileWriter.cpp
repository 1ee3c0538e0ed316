#include "CloudFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr int kMaxComponentChars = 200;
constexpr int kMaxTries = 1000;
}

QString CloudFileWriter::safeComponent(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    safe = safe.trimmed();
    // No hidden files, no "." or "..".
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    if (safe.size() > kMaxComponentChars)
        safe = safe.right(kMaxComponentChars);
    return safe.isEmpty() ? QStringLiteral("download") : safe;
}

QString CloudFileWriter::writeUnique(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    const QString component = safeComponent(name);
    const QFileInfo info(component);
    const QString base = info.completeBaseName().isEmpty() ? component : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty()
        ? QString()
        : QLatin1Char('.') + info.suffix();
    for (int n = 1; n <= kMaxTries; ++n) {
        const QString candidate = n == 1 ? base + suffix : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        const QString path = dir.filePath(candidate);
        // Reserving the name with an exclusive create settles a race with anyone else taking it.
        QFile reservation(path);
        if (!reservation.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            return {};
        }
        reservation.close();
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return path;
        QFile::remove(path);
        return {};
    }
    return {};
}
