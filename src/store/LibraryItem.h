#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

// Reading the three kinds of library item: a cloud entry (string-keyed map), a local file URL, a local path.
namespace LibraryItem {
enum class Kind { cloudEntry, url, path, other };

inline const QString kNotPresent = QStringLiteral("NOT-PRESENT");

Kind kindOf(const QVariant& item);
// A key that is missing, or whose value is not text, reads as empty text.
QString entryText(const QVariant& item, const QString& key);
// Last path component of a URL ("/a/b/" gives "b").
QString lastPathComponent(const QUrl& url);
// The extension after the last dot of the name; a leading dot starts no extension.
QString pathExtension(const QString& name);
// "." plus the extension of a URL or path item; empty when it has none.
QString dottedExtension(const QVariant& item);
}
