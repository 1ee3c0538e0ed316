/*
 * Turns an XML property list whose root is an array into a QVariantList. One forward-only reader
 * is passed down through mutually recursive functions, each of which consumes its own element
 * before returning. An empty optional from any level travels up and refuses the whole file, so
 * callers get no partial list.
 */
#include "PlistArrayReader.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

namespace {
// Deeper nesting than any list of ours is refused rather than followed down the stack.
constexpr int kMaxDepth = 64;

std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth);

std::optional<QVariant> readArray(QXmlStreamReader& xml, int depth)
{
    QVariantList list;
    // The loop ends at the array's end tag but also on a parse error, which is why read() checks
    // hasError() at the end.
    while (xml.readNextStartElement()) {
        const std::optional<QVariant> value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        list.append(*value);
    }
    return QVariant(list);
}

std::optional<QVariant> readDict(QXmlStreamReader& xml, int depth)
{
    QVariantMap map;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        // A key must be followed by a value; a repeated key keeps the last one.
        if (!xml.readNextStartElement())
            return std::nullopt;
        const std::optional<QVariant> value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        map.insert(key, *value);
    }
    return QVariant(map);
}

// Reads the element the reader stands on, up to and including its end tag.
std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth)
{
    // The root array counts as depth 1, so a value at depth 64 is read and one at 65 is refused.
    if (depth > kMaxDepth)
        return std::nullopt;
    const QStringView name = xml.name();
    if (name == QLatin1String("array"))
        return readArray(xml, depth);
    if (name == QLatin1String("dict"))
        return readDict(xml, depth);
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        const bool flag = name == QLatin1String("true");
        xml.skipCurrentElement();
        return QVariant(flag);
    }
    // Copied because the view from name() may not outlive the next read, which readElementText()
    // does.
    const QString kind = name.toString();
    const QString text = xml.readElementText();
    // A child element inside a text element also raises an error here.
    if (xml.hasError())
        return std::nullopt;
    if (kind == QLatin1String("string"))
        return QVariant(text);
    if (kind == QLatin1String("integer")) {
        bool ok = false;
        const qlonglong number = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
    }
    if (kind == QLatin1String("real")) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
    }
    // An unreadable date gives an invalid QDateTime and does not refuse the file, unlike a bad
    // number.
    if (kind == QLatin1String("date"))
        return QVariant(QDateTime::fromString(text.trimmed(), Qt::ISODate));
    if (kind == QLatin1String("data"))
        return QVariant(QByteArray::fromBase64(text.toLatin1()));
    return std::nullopt;
}
}

namespace PlistArrayReader {

bool exists(const QString& path)
{
    return QFile::exists(path);
}

// An empty root array gives an empty list; a file that cannot be opened or read gives no value.
std::optional<QVariantList> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("array"))
        return std::nullopt;
    const std::optional<QVariant> root = readArray(xml, 1);
    if (!root || xml.hasError())
        return std::nullopt;
    return root->toList();
}

}
