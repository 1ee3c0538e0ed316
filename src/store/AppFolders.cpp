#include "AppFolders.h"

#include "GlobalObjects.h"
#include "core/Paths.h"

#include <QDir>
#include <QUrl>

void createAppFolders()
{
    const QString home = Paths::home();
    if (home.isEmpty())
        return;
    const QString library = QDir(home).filePath(QStringLiteral("Velmo"));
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
