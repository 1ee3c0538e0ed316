#include "DeviceDescription.h"

#include <QXmlStreamReader>

DeviceDescription DeviceDescription::read(const QByteArray& body)
{
    DeviceDescription result;
    QXmlStreamReader xml(body);
    xml.setNamespaceProcessing(false);

    int depth = 0;
    bool inRoot = false;
    bool inDevice = false;
    bool sawDevice = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return {};
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.qualifiedName();
            if (depth == 1) {
                if (name != QLatin1String("root"))
                    return {};
                inRoot = true;
            } else if (depth == 2 && inRoot && name == QLatin1String("device") && !sawDevice) {
                inDevice = true;
                sawDevice = true;
            } else if (depth == 3 && inDevice) {
                std::optional<QString>* slot = nullptr;
                if (name == QLatin1String("manufacturer"))
                    slot = &result.manufacturer;
                else if (name == QLatin1String("modelName"))
                    slot = &result.modelName;
                else if (name == QLatin1String("UDN"))
                    slot = &result.udn;
                else if (name == QLatin1String("fwversion"))
                    slot = &result.fwversion;
                else if (name == QLatin1String("usePasscode"))
                    slot = &result.usePasscode;
                else if (name == QLatin1String("modelDescription"))
                    slot = &result.modelDescription;
                if (slot) {
                    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    --depth; // readElementText consumed the end element
                    if (!slot->has_value())
                        *slot = text;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2)
                inDevice = false;
            --depth;
        }
    }
    if (xml.hasError() || !sawDevice)
        return {};
    result.isDescription = true;
    return result;
}
