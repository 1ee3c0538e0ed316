/*
 * Creates capture sources through one process-wide factory slot, guarded by a mutex, and falls
 * back to the V4L2 source while the slot is empty.
 */
#include "VideoCaptureSource.h"

#include "linux/V4L2CaptureSource.h"

#include <QMutex>

namespace {
QMutex g_factoryMutex;
VideoCaptureSource::Factory g_factory;
}

std::shared_ptr<VideoCaptureSource> VideoCaptureSource::create(const QString& devicePath, const QString& modelID,
                                                               const QString& uniqueID, const QString& localizedName)
{
    {
        // The factory runs with this lock held and QMutex is not recursive, so a factory must not
        // call create or setFactory.
        QMutexLocker locker(&g_factoryMutex);
        if (g_factory)
            return g_factory(devicePath, modelID, uniqueID, localizedName);
    }
    return std::make_shared<V4L2CaptureSource>(devicePath, modelID, uniqueID, localizedName);
}

void VideoCaptureSource::setFactory(Factory factory)
{
    QMutexLocker locker(&g_factoryMutex);
    g_factory = std::move(factory);
}
