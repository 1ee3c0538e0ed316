#include "CloudFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <functional>
#include <utility>

namespace {
constexpr int kMaxTries = 1000;
// An extension longer than this is taken as part of the name when a long name is cut.
constexpr int kMaxKeptExtensionBytes = 16;

int utf8Bytes(const QString& text)
{
    return int(text.toUtf8().size());
}

// The longest start of text within maxBytes of UTF-8 that ends on a character boundary (a surrogate pair stays
// whole).
QString leftBytes(const QString& text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const qsizetype step = pair ? 2 : 1;
        const int size = utf8Bytes(text.mid(end, step));
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += step;
    }
    return text.left(end);
}

// "name.ext" into "name" and ".ext"; a name without a dot after its first character has no extension. Not
// QFileInfo: it reads a name starting with ':' as a resource path.
std::pair<QString, QString> splitExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

QString withoutLeadingDots(QString text)
{
    while (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    return text;
}

// Reserves a free name made from component (exclusive create, which settles a race with anyone else taking it)
// and lets fill put the content there; the path, or empty.
QString reserveAndFill(const QString& folder, const QString& component, const std::function<bool(const QString&)>& fill)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return {};
    const auto [base, suffix] = splitExtension(component);
    for (int n = 1; n <= kMaxTries; ++n) {
        const QString candidate = n == 1 ? base + suffix : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        const QString path = CloudFileWriter::pathIn(folder, candidate);
        QFile reservation(path);
        if (!reservation.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            return {};
        }
        reservation.close();
        if (fill(path))
            return path;
        QFile::remove(path);
        return {};
    }
    return {};
}
}

QString CloudFileWriter::pathIn(const QString& folder, const QString& component)
{
    // Not QDir::filePath: a name starting with ':' would be read as a resource path and replace the folder.
    QString path = QDir::cleanPath(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + component;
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
    // No hidden files, no "." or "..".
    safe = withoutLeadingDots(safe.trimmed());
    if (utf8Bytes(safe) > kMaxComponentBytes) {
        // The start of the name and its extension stay; the cut falls between whole characters.
        auto [base, extension] = splitExtension(safe);
        if (utf8Bytes(extension) > kMaxKeptExtensionBytes) {
            base = safe;
            extension.clear();
        }
        safe = withoutLeadingDots(leftBytes(base, kMaxComponentBytes - utf8Bytes(extension)).trimmed()) + extension;
        safe = withoutLeadingDots(safe);
    }
    return safe.isEmpty() ? QStringLiteral("download") : safe;
}

QString CloudFileWriter::writeUnique(const QString& folder, const QString& name, const QByteArray& bytes)
{
    return reserveAndFill(folder, safeComponent(name), [&bytes](const QString& path) {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    });
}

QString CloudFileWriter::placeUnique(const QString& finishedFile, const QString& folder, const QString& name)
{
    const QString placed = reserveAndFill(folder, safeComponent(name), [&finishedFile](const QString& path) {
        // rename() replaces the empty reservation in one step.
        return std::rename(QFile::encodeName(finishedFile).constData(), QFile::encodeName(path).constData()) == 0;
    });
    if (placed.isEmpty())
        QFile::remove(finishedFile);
    return placed;
}
