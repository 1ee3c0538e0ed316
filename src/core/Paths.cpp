/*
 * Builds the application's folder paths from the home folder, the XDG variables and the
 * application name. Paths are worked out anew on each call, so an override or a changed name takes
 * effect at once. No folder is created here.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString& homeOverride()
{
    static QString path;
    return path;
}

QString appName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Velmo") : name;
}

QString underHome(const char* xdgVar, const QString& fallback)
{
    // The override beats the XDG variables, which keeps redirected runs below one folder. An XDG
    // value replaces home and fallback together: XDG_CONFIG_HOME=/tmp/c makes configDir()
    // /tmp/c/Velmo when no application name is set.
    if (!homeOverride().isEmpty())
        return QDir(homeOverride()).filePath(fallback);
    const QByteArray xdg = qgetenv(xdgVar);
    if (!xdg.isEmpty())
        return QString::fromLocal8Bit(xdg);
    return QDir(QDir::homePath()).filePath(fallback);
}
}

QString Paths::home()
{
    return homeOverride().isEmpty() ? QDir::homePath() : homeOverride();
}

QString Paths::documents()
{
    if (!homeOverride().isEmpty())
        return QDir(homeOverride()).filePath(QStringLiteral("Documents"));
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may answer with the home folder itself; "Documents" is then added below it.
    return docs.isEmpty() || docs == QDir::homePath() ? QDir(home()).filePath(QStringLiteral("Documents")) : docs;
}

QString Paths::configDir()
{
    return QDir(underHome("XDG_CONFIG_HOME", QStringLiteral(".config"))).filePath(appName());
}

QString Paths::dataDir()
{
    return QDir(underHome("XDG_DATA_HOME", QStringLiteral(".local/share"))).filePath(appName());
}

QString Paths::cacheDir()
{
    return QDir(underHome("XDG_CACHE_HOME", QStringLiteral(".cache"))).filePath(appName());
}

void Paths::setHomeOverride(const QString& path)
{
    homeOverride() = path;
}

void Paths::clearOverride()
{
    homeOverride().clear();
}
