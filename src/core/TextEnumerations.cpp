/*
 * Implements the enumeration hashes, the upload note and the tab lookup.
 */
#include "TextEnumerations.h"

#include <QHash>

size_t qHash(SectionHeader value, size_t seed) noexcept
{
    // The argument is a QString, so this calls Qt's string overload rather than itself.
    return qHash(rawValue(value), seed);
}

size_t qHash(DriveName value, size_t seed) noexcept
{
    return qHash(rawValue(value), seed);
}

size_t qHash(UploadType value, size_t seed) noexcept
{
    return qHash(rawValue(value), seed);
}

QString noInternetUploadNote(const QString& fileName)
{
    // For clip.mp4 the untranslated note reads "Unable to upload file clip.mp4 to drive because
    // there is no internet Connection".
    return localized(StatusMessage::unableToUploadFile) + QLatin1Char(' ') + fileName + QLatin1Char(' ')
        + localized(StatusMessage::noInternetToDrive);
}

std::optional<int> tabIndex(const QString& title)
{
    // Array position is the returned index, so reordering these titles renumbers the tabs.
    static const std::array<QLatin1String, 3> kTitles{QLatin1String("Cameras"), QLatin1String("Library"),
                                                      QLatin1String("Settings")};
    for (std::size_t i = 0; i < kTitles.size(); ++i) {
        if (title == kTitles[i])
            return static_cast<int>(i);
    }
    return std::nullopt;
}
