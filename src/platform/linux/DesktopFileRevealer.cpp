/*
 * Reveals a path by sending the file manager a D-Bus request without waiting, and falls back to
 * opening the parent folder if the reply is an error.
 */
#include "DesktopFileRevealer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

DesktopFileRevealer::DesktopFileRevealer(QString opener, QObject* parent)
    : QObject(parent)
    , m_opener(std::move(opener))
{
}

void DesktopFileRevealer::reveal(const QString& path)
{
    // Made absolute now, since the file URL needs it and the fallback may run much later.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    // As a child of this object the watcher dies with it, and then no fallback runs.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, absolute](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        if (answer->isError())
            openContainingFolder(absolute);
    });
}

// For /home/u/a.png this opens /home/u.
void DesktopFileRevealer::openContainingFolder(const QString& path) const
{
    // An absolute path never reads as an option of the opener.
    QProcess::startDetached(m_opener, {QFileInfo(path).absolutePath()});
}
