#pragma once

#include <QMap>
#include <QString>

#include <optional>

// An XML property list whose root is a dictionary of text keys to text values (the log-level file). Other value
// kinds make the file unusable for its readers, so they read as no dictionary at all.
class StringPropertyList {
public:
    // The dictionary, or none when the file is missing, is not an XML property list, or holds a value that is not
    // text.
    static std::optional<QMap<QString, QString>> read(const QString& path);
    // Replaces the file atomically; false when it cannot be written.
    static bool write(const QString& path, const QMap<QString, QString>& dictionary);
};
