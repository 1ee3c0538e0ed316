/*
 * Converts between a string map and an XML property list on disk. Reading walks the stream forward
 * once: root element, dictionary, key and string pairs, then the rest of the document, and the
 * first mismatch or parse error discards what was gathered. Writing emits the same shape into a
 * temporary file that replaces the target only on success.
 */
#include "StringPropertyList.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
std::optional<QMap<QString, QString>> readDictionary(QXmlStreamReader& xml)
{
    QMap<QString, QString> dictionary;
    while (xml.readNextStartElement()) {
        // Key and value must alternate, so two keys in a row or a stray value reject the whole
        // dictionary.
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        // readElementText also raises an error if the element has child elements, so nested markup
        // is refused.
        if (xml.hasError() || !xml.readNextStartElement() || xml.name() != QLatin1String("string"))
            return std::nullopt;
        const QString value = xml.readElementText();
        if (xml.hasError())
            return std::nullopt;
        // A repeated key keeps its last value.
        dictionary.insert(key, value);
    }
    // The loop ends both at the closing tag and on a parse error; only this check tells them
    // apart. An empty dictionary passes and gives an empty map, not none.
    if (xml.hasError())
        return std::nullopt;
    return dictionary;
}
}

std::optional<QMap<QString, QString>> StringPropertyList::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    auto dictionary = readDictionary(xml);
    if (!dictionary)
        return std::nullopt;
    // Nothing may follow the dictionary inside the root element.
    if (xml.readNextStartElement() || xml.hasError())
        return std::nullopt;
    // Reading on to the end finds malformed XML after the root element, which would otherwise go
    // unnoticed.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return dictionary;
}

bool StringPropertyList::write(const QString& path, const QMap<QString, QString>& dictionary)
{
    // Until commit succeeds, an existing file at path keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    // A negative indent means tabs, here one per level.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("dict"));
    // QMap iterates in key order, so equal maps produce identical files.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        xml.writeTextElement(QStringLiteral("key"), it.key());
        xml.writeTextElement(QStringLiteral("string"), it.value());
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // After a writer error commit is skipped, and the destructor of the save file discards the
    // temporary data.
    return !xml.hasError() && file.commit();
}
