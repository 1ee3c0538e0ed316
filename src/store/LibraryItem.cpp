/*
 * Reads library items held as a QVariant by first sorting them by stored type, then taking text
 * out of a map or the extension out of a file name. The path helpers feed one another: component
 * first, then extension.
 */
#include "LibraryItem.h"

namespace LibraryItem {

Kind kindOf(const QVariant& item)
{
    switch (item.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return Kind::cloudEntry;
    case QMetaType::QUrl:
        return Kind::url;
    case QMetaType::QString:
        return Kind::path;
    default:
        return Kind::other;
    }
}

QString entryText(const QVariant& item, const QString& key)
{
    const QVariant value = item.typeId() == QMetaType::QVariantHash ? item.toHash().value(key)
                                                                     : item.toMap().value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString lastPathComponent(const QUrl& url)
{
    QString path = url.path();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // The loop leaves a lone "/" standing, so the root gives "/" rather than empty text.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 || path.size() == 1 ? path : path.mid(slash + 1);
}

QString pathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // No dot, a leading dot or a trailing dot gives no extension: ".profile" and "clip." give
    // empty text, "a.tar.gz" gives "gz".
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

QString dottedExtension(const QVariant& item)
{
    QString name;
    switch (kindOf(item)) {
    case Kind::url:
        name = lastPathComponent(item.toUrl());
        break;
    case Kind::path:
        name = lastPathComponent(QUrl::fromLocalFile(item.toString()));
        break;
    default:
        return {};
    }
    const QString extension = pathExtension(name);
    return extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
}

}
