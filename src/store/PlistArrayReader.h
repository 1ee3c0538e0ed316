#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

// Reads an XML property list whose root is an array (strings, numbers, flags, dates, data, arrays and
// dictionaries), as the toolbar item resources are.
namespace PlistArrayReader {
bool exists(const QString& path);
// None when the file is missing, is not an XML property list, or its root is not an array.
std::optional<QVariantList> read(const QString& path);
}
