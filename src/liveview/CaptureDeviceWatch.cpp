/*
 * Finds which capture devices vanished by set difference: ids known before a removal minus those
 * listed after it. Arrivals only grow the known set; a removal replaces it.
 */
#include "CaptureDeviceWatch.h"

#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBWatcher.h"

namespace {
CaptureDeviceWatch::MonitorFactory& monitorFactory()
{
    static CaptureDeviceWatch::MonitorFactory factory;
    return factory;
}
}

void CaptureDeviceWatch::setMonitorFactory(MonitorFactory factory)
{
    monitorFactory() = std::move(factory);
}

CaptureDeviceWatch::CaptureDeviceWatch(std::function<void(const QString&)> disconnected, QObject* parent)
    : QObject(parent)
    , m_disconnected(std::move(disconnected))
    , m_known(attachedIDs())
{
    if (monitorFactory())
        m_watcher = std::make_unique<USBWatcher>(monitorFactory()(), this);
    else
        m_watcher = std::make_unique<USBWatcher>(this);
}

CaptureDeviceWatch::~CaptureDeviceWatch()
{
    // Detached first, so the watcher has no delegate to call during teardown.
    if (m_watcher)
        m_watcher->setDelegate(nullptr);
}

QSet<QString> CaptureDeviceWatch::attachedIDs() const
{
    QSet<QString> ids;
    for (const CaptureDevice& device : CaptureDeviceSource::shared().videoDevices())
        if (!device.uniqueID.isEmpty())
            ids.insert(device.uniqueID);
    return ids;
}

void CaptureDeviceWatch::deviceAdded(const WatchedDevice&)
{
    // United, not replaced: with A and B known and A already gone from the listing, A must stay
    // known until its removal is handled, or it would go unreported.
    m_known.unite(attachedIDs());
}

void CaptureDeviceWatch::deviceRemoved(const WatchedDevice&)
{
    const QSet<QString> now = attachedIDs();
    const QSet<QString> gone = QSet<QString>(m_known).subtract(now);
    // Stored before reporting, so a removal handled during a report does not announce the same ids
    // again.
    m_known = now;
    for (const QString& id : gone) {
        if (!m_disconnected)
            return;
        auto report = m_disconnected; // the report may stop reporting
        report(id);
    }
}
