/*
 * Opens the log on the first write, keeps the handle, and passes each text through the masking
 * step before appending and flushing it.
 */
#include "Track.h"

#include "Paths.h"
#include "Preferences.h"
#include "Singleton.h"

#include <QFile>
#include <QFileInfo>

void Track::write(const QString& text)
{
    if (!handleOpened) {
        // Set before the attempt, so a failed open is not tried again on later writes.
        handleOpened = true;
        const QString path = trackLogPath();
        if (!QFileInfo::exists(path)) {
            QFile created(path);
            created.open(QIODevice::WriteOnly);
        }
        auto file = std::make_shared<QFile>(path);
        // isFile() turns away the bare folder path that an absent preference yields.
        if (QFileInfo(path).isFile() && file->open(QIODevice::WriteOnly | QIODevice::Append))
            fileHandle = std::move(file);
    }
    if (!fileHandle)
        return;
    // Another writer may have grown the file since the last write.
    fileHandle->seek(fileHandle->size());
    const QByteArray bytes = Singleton::shared().maskSecrets(text).toUtf8();
    fileHandle->write(bytes);
    fileHandle->flush();
}

QString trackLogPath()
{
    return Paths::documents() + u'/' + Preferences::shared().stringForKey(QStringLiteral("loggingFileName"));
}
