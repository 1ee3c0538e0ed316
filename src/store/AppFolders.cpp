/*
 * Creates the media library tree under the home folder and publishes its folder locations as file
 * URLs in the shared objects. Both getters run that creation first, so a folder removed while the
 * application runs is attempted again on the next request.
 */
#include "AppFolders.h"

#include "GlobalObjects.h"
#include "core/Paths.h"

#include <QDir>
#include <QUrl>

namespace {
QString libraryFolder() { return QDir(Paths::home()).filePath(QStringLiteral("Velmo")); }
}

void createAppFolders()
{
    // With an empty home the library path would be relative and the folders would land in the
    // working directory.
    if (Paths::home().isEmpty())
        return;
    const QString library = libraryFolder();
    const QString recording = QDir(library).filePath(QStringLiteral("Recording"));
    const QString screensCapture = QDir(library).filePath(QStringLiteral("Screens Capture"));
    GlobalObjects& objects = GlobalObjects::shared();
    QDir().mkpath(library);
    objects.qorxFolderPath = QUrl::fromLocalFile(library);
    QDir().mkpath(recording);
    objects.qorxRecordingPath = QUrl::fromLocalFile(recording);
    QDir().mkpath(screensCapture);
    objects.qorxScreenCapturePath = QUrl::fromLocalFile(screensCapture);
}

QString libraryRecordingFolder()
{
    createAppFolders();
    return QDir(QDir(libraryFolder()).absolutePath()).filePath(QStringLiteral("Recording"));
}

QString libraryScreensCaptureFolder()
{
    if (Paths::home().isEmpty())
        return {};
    createAppFolders();
    return QDir(QDir(libraryFolder()).absolutePath()).filePath(QStringLiteral("Screens Capture"));
}
