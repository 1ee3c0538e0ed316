/*
 * Keeps the installed context pointer and an in-memory fallback, and does the file removal and
 * logging that the fallback uses.
 */
#include "BottomBarContext.h"

#include "core/Singleton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
BottomBarContext* g_installed = nullptr;

BottomBarContext& memoryContext()
{
    static BottomBarContext context;
    return context;
}
}

bool BottomBarContext::removeLocalFiles(const QString& path)
{
    VLOG_INFO(path);
    const QFileInfo info(path);
    bool removed;
    QString error;
    // A link to a folder takes the other branch, so the link itself goes and the folder it points
    // at keeps its contents.
    if (info.isDir() && !info.isSymLink()) {
        removed = QDir(path).removeRecursively();
        error = QStringLiteral("could not remove the folder");
    } else {
        QFile file(path);
        removed = file.remove();
        error = file.errorString();
    }
    if (!removed)
        VLOG_ERROR(QStringLiteral("Oops! Something went wrong: ") + error);
    return removed;
}

void BottomBarContext::deleteFile(const QString&, const QString&)
{
}

BottomBarContext& BottomBarContext::shared()
{
    return g_installed ? *g_installed : memoryContext();
}

void BottomBarContext::setShared(BottomBarContext* context)
{
    g_installed = context;
}

void BottomBarContext::resetShared()
{
    g_installed = nullptr;
    // Assigning a fresh object clears the fallback in place, so references already handed out by
    // shared() stay valid.
    memoryContext() = BottomBarContext();
}
