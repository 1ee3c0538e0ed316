/*
 * Judges camera and microphone access by testing the matching device nodes for read and write; one
 * usable node is enough.
 */
#include "DeviceNodeAuthorization.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

MediaCaptureAuthorization::Status DeviceNodeAuthorization::authorizationStatus(Media media)
{
    const QDir dir(media == Media::video ? QStringLiteral("/dev") : QStringLiteral("/dev/snd"));
    // The pattern takes capture nodes such as pcmC0D0c and skips playback ones such as pcmC0D0p.
    // QDir::System is needed to list device nodes.
    const QStringList nodes = dir.entryList({media == Media::video ? QStringLiteral("video*") : QStringLiteral("pcmC*c")},
                                            QDir::System | QDir::Files);
    if (nodes.isEmpty())
        return Status::authorized;
    for (const QString& node : nodes) {
        if (::access(QFile::encodeName(dir.filePath(node)).constData(), R_OK | W_OK) == 0)
            return Status::authorized;
    }
    return Status::denied;
}

void DeviceNodeAuthorization::requestAccess(Media media, std::function<void(bool granted)> completion)
{
    // Answers before returning, on the caller's thread.
    if (completion)
        completion(authorizationStatus(media) == Status::authorized);
}
