/*
 * Keeps the account picture in memory and locates its file in the user's cache folder. The file is
 * named after the stored account identifier, so clearing works only while that identifier is still
 * in the preferences.
 */
#include "SamplePhotoUtil.h"

#include "SampleMSALAuthentication.h"
#include "core/Preferences.h"
#include "core/Singleton.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

const QString SamplePhotoUtil::kLastPhotoCheckKey = QStringLiteral("last_photo_check");

namespace {
const QString kSampleApplication = QStringLiteral("org.velmo.MicrosoftSignIn");
}

SamplePhotoUtil& SamplePhotoUtil::shared()
{
    static SamplePhotoUtil util;
    return util;
}

std::optional<QString> SamplePhotoUtil::photoPath(const QString& homeAccountId)
{
    // The identifier comes from the identity platform's answer: it names one file, never a way out of the folder.
    if (homeAccountId.isEmpty() || homeAccountId == QLatin1String(".") || homeAccountId == QLatin1String("..")
        || homeAccountId.contains(QLatin1Char('/')) || homeAccountId.contains(QLatin1Char('\\')))
        return std::nullopt;
    // The generic cache location is shared between programs, so the path adds a folder for this
    // application.
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(caches).filePath(kSampleApplication + QStringLiteral("/userphoto/") + homeAccountId);
}

void SamplePhotoUtil::clearPhotoCache()
{
    // The check time and the picture in memory go first, so they are cleared even when no account
    // is stored.
    Preferences::shared().removeObjectForKey(kLastPhotoCheckKey);
    currentUserPhoto.reset();
    const QString identifier = Preferences::shared().stringForKey(SampleMSALAuthentication::signedInAccountKey());
    if (identifier.isEmpty()) {
        VLOG_DEBUG(QStringLiteral("User is not signed in. There is nothing to delete"));
        return;
    }
    const std::optional<QString> path = photoPath(identifier);
    QFile photo(path.value_or(QString()));
    // Without a path the first test is enough and remove() is not called. A file that does not
    // exist also ends up here, because remove() fails on it.
    if (!path || !photo.remove())
        VLOG_ERROR(QStringLiteral("The account picture could not be removed: ")
                   + (path ? photo.errorString() : QStringLiteral("no file for this identifier")));
}
