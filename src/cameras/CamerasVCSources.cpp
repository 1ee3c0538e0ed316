// The grid's merged list: Wi-Fi cameras from discovery, attached USB document cameras and access-point
// placeholders, the status pass after each discovery cycle, and the fixed order.

#include "CamerasVC.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <numeric>

#include "GridEntry.h"
#include "camera/usb/DeviceError.h"
#include "camera/usb/USBRequestQueue.h"
#include "camera/wifi/CamModel.h"
#include "camera/wifi/CameraDataProvider.h"
#include "camera/wifi/WifiListDiscovery.h"
#include "core/CameraDirectory.h"
#include "core/InterfaceFlags.h"
#include "core/LiveSession.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/UVCCameraName.h"
#include "store/CameraManagedObject.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>

namespace {
// The address every camera has on its own access point.
constexpr char kAccessPointCameraAddress[] = "192.168.1.10";
constexpr quint16 kMakerVendorID = 3466;


// A report that lacks the key, or holds an invalid value, counts as not occupied and gives "0".
QString occupiedTextOf(const QVariantMap& deviceInfo)
{
    const QVariant value = deviceInfo.value(QStringLiteral("deviceIsOccupied"));
    return value.isValid() ? value.toString() : QStringLiteral("0");
}

// Keeps a missing value apart from an empty one: a missing key or invalid value gives nullopt,
// while a key holding an empty string gives that empty string.
std::optional<QString> optionalValue(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd() || !it->isValid())
        return std::nullopt;
    return it->toString();
}

QString describeMap(const QVariantMap& map)
{
    QStringList parts;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        parts.append(it.key() + QStringLiteral(": ") + it.value().toString());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

bool inRange(quint32 value, quint32 low, quint32 high)
{
    return value >= low && value <= high;
}

// Overwrites in place, so the other entries keep their positions; a list without the searched text
// is left as it is.
void replaceFirst(QStringList& list, const QString& from, const QString& to)
{
    const qsizetype i = list.indexOf(from);
    if (i >= 0)
        list[i] = to;
}

// Sort key: Wi-Fi cameras first (greatest UDN first), then USB cameras (greatest product ID first), then
// placeholders; equal keys keep their order.
struct SortKey {
    int rank = 2;
    QString udn;
    quint16 productId = 0;
};

// A strict ordering for stable_sort: equal keys must return false both ways, which is why two
// placeholders never come before each other. Among USB cameras, product ID 0x0820 goes ahead of
// 0x0811.
bool keyBefore(const SortKey& ka, const SortKey& kb)
{
    if (ka.rank != kb.rank)
        return ka.rank < kb.rank;
    // The operands are swapped to get descending order. A camera without a UDN has an empty key
    // and so ends up last among the Wi-Fi cameras.
    if (ka.rank == 0)
        return kb.udn < ka.udn;
    if (ka.rank == 1)
        return ka.productId > kb.productId;
    return false;
}

// Copies only plain values out of the entry, so a key can be handed to a worker thread without the
// camera object. Fields that the rank does not use are filler.
SortKey sortKey(const QVariant& entry)
{
    if (const auto wifi = GridEntry::wifiCamera(entry))
        return {0, wifi->udn.value_or(QString()), 0};
    if (const auto usb = GridEntry::usbCamera(entry))
        return {1, QString(), usb->deviceInfo.productId};
    return {2, QString(), 0};
}
} // namespace

QString CamerasVC::countText(int count)
{
    // The plural starts at two, so zero and one both take the singular text, as in "0 Camera
    // detected".
    return QString::number(count) + QLatin1Char(' ')
        + QCoreApplication::translate("Localizable", count >= 2 ? "Cameras detected" : "Camera detected");
}

void CamerasVC::showCameraList()
{
    zeroCamerasView()->hide();
    cameraCVScrollView()->show();
}

// Stores the report, reads the row back and builds a fresh camera object from it. That object
// replaces the entry with the same MAC address, or else the entry at the access-point address, or
// else goes to the end. Sorting and counting are left to cameraStatusChange and the steps it
// starts.
void CamerasVC::wifiDeviceAdded(const QVariantMap& deviceInfo)
{
    // Discovery may report from another thread, while the lists are written on the main thread
    // only, so the call is repeated there with its own copy of the report.
    if (!isMainThread()) {
        onMain(this, [this, deviceInfo] { wifiDeviceAdded(deviceInfo); });
        return;
    }
    VLOG_INFO(QStringLiteral("Start wifiDeviceAdded ") + describeMap(deviceInfo));
    onMain(this, [this] { showCameraList(); });

    const CamModel model(deviceInfo);
    const QString udn = model.cameraUdn;
    if (udn.isEmpty()) {
        // Every listed Wi-Fi camera is a stored row, and rows are keyed by UDN.
        VLOG_ERROR(QStringLiteral("wifiDeviceAdded: a report without a unique device name is ignored"));
        return;
    }
    if (!m_cameras.liveCameras.contains(udn))
        m_cameras.liveCameras.append(udn);
    // cameraStatusChange reads preLiveCameras to decide which cameras were heard; one that is not
    // in it is taken off the list and probed.
    if (!m_cameras.preLiveCameras.contains(udn))
        m_cameras.preLiveCameras.append(udn);

    auto& store = CameraManagedObject::shared();
    store.addCameraDetails(model.record());
    const std::optional<Camera> row = store.fetchTheCameraWithID(udn);
    if (!row) {
        VLOG_ERROR(QStringLiteral("wifiDeviceAdded: the camera could not be stored"));
        return;
    }
    const QString occupied = occupiedTextOf(deviceInfo);
    const std::optional<QString> mac = optionalValue(deviceInfo, QStringLiteral("deviceMacAddress"));
    QVariantList& list = m_cameras.arrDevices;

    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto listed = GridEntry::wifiCamera(list[i]);
        if (listed && listed->macAddress == mac) {
            // The entry keeps its index but gets a new object, so whoever still holds the earlier
            // shared pointer does not see the new values.
            list[i] = GridEntry::fromCamera(std::make_shared<WiFiCamera>(*row, occupied));
            VLOG_INFO(QStringLiteral("Finish wifiDeviceAdded"));
            return;
        }
    }

    onMain(this, [this] { showCameraList(); });
    VLOG_INFO(QStringLiteral("wifiDeviceAdded append Start"));
    // Cameras on their own access points share one address, so a listed entry with that address is
    // taken over by the camera reporting now instead of a second entry being added.
    if (row->ipAddress == QLatin1String(kAccessPointCameraAddress)) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const auto listed = GridEntry::wifiCamera(list[i]);
            if (!listed || listed->ipAddress != QString::fromLatin1(kAccessPointCameraAddress))
                continue;
            VLOG_INFO(QStringLiteral("Item %1: %2").arg(i).arg(GridEntry::describe(list[i])));
            const QString oldUdn = listed->udn.value_or(QString());
            list[i] = GridEntry::fromCamera(std::make_shared<WiFiCamera>(*row, occupied));
            // The UDN of the camera that was replaced is exchanged in both lists, so it no longer
            // counts as heard on account of this entry.
            replaceFirst(m_cameras.liveCameras, oldUdn, row->udn);
            replaceFirst(m_cameras.preLiveCameras, oldUdn, row->udn);
            return;
        }
        VLOG_INFO(QStringLiteral("wifiDeviceAdded append A"));
    } else {
        VLOG_INFO(QStringLiteral("wifiDeviceAdded append B"));
    }
    list.append(GridEntry::fromCamera(std::make_shared<WiFiCamera>(*row, occupied)));
    VLOG_INFO(QStringLiteral("wifiDeviceAdded append Finish"));
    VLOG_INFO(QStringLiteral("Finish wifiDeviceAdded"));
}

// Runs after a discovery cycle. Wi-Fi cameras that were not heard are taken out and probed one by
// one; probeFinished puts back those worth keeping, and updateAllCameraList closes the pass. With
// three Wi-Fi cameras listed and two heard, one probe goes out.
void CamerasVC::cameraStatusChange()
{
    // The cameras reported in the cycle stay where they stand and the list stays in its fixed order, so every card
    // on screen keeps naming the camera at its index; the others leave until their probe answers.
    QVariantList& list = m_cameras.arrDevices;
    QList<std::shared_ptr<WiFiCamera>> missing;
    const QStringList& heard = m_cameras.preLiveCameras;
    list.removeIf([&missing, &heard](const QVariant& entry) {
        const auto camera = GridEntry::wifiCamera(entry);
        // USB cameras and placeholders are not subject to this check and stay. A Wi-Fi camera
        // without a UDN cannot be looked up among those heard, so it is probed.
        if (!camera || (camera->udn && !camera->udn->isEmpty() && heard.contains(*camera->udn)))
            return false;
        // The shared pointer keeps the camera alive while it is off the list, until its probe has
        // answered.
        missing.append(camera);
        return true;
    });
    rearrangeMergedList();

    // The pass ends when the last probe has answered; each probe counts itself in and out.
    auto group = std::make_shared<int>(0);
    for (const std::shared_ptr<WiFiCamera>& camera : std::as_const(missing))
        probeCamera(camera, camera->udn.value_or(QString()), group);
    VLOG_INFO(QStringLiteral("~~~~2%1").arg(list.size()));
    // With no camera missing there is no probe to end the pass, so it is ended here.
    if (*group == 0)
        onMain(this, [this] { updateAllCameraList(); });
}

void CamerasVC::probeCamera(const std::shared_ptr<WiFiCamera>& camera, const QString& udn, std::shared_ptr<int> group)
{
    // Counted in before the request goes out, so the answer has a count to take off.
    ++*group;
    // The request can outlive the grid, so its answer is used only while the grid still exists.
    QPointer<CamerasVC> self(this);
    // An address that forms no request completes as "not reachable", so every pass ends.
    dataProvider().fetchDeviceInfoXML(camera->ipAddress.value_or(QString()), [self, camera, udn, group](bool answers) {
        if (self)
            self->probeFinished(answers, camera, udn, group);
    });
}

// A reachable camera returns to the list. An unreachable one still marked online returns once, now
// marked offline; if it was already offline, it stays out.
void CamerasVC::probeFinished(bool reachable, const std::shared_ptr<WiFiCamera>& camera, const QString& udn,
                              const std::shared_ptr<int>& group)
{
    // Discovery may have listed the camera again while the probe was on its way. That newer entry
    // stands and the probed object is discarded.
    if (!isContainRepeatWiFiCam(m_cameras.arrDevices, *camera)) {
        bool keep = reachable;
        if (!reachable && camera->isOnline) {
            camera->isOnline = false;
            keep = true;
        }
        if (keep) {
            if (!udn.isEmpty())
                m_cameras.preLiveCameras.append(udn);
            rearrangeMergedList([&camera](QVariantList& list) { list.append(GridEntry::fromCamera(camera)); });
        }
    }
    // Stands outside the conditions above, so a camera that was dropped also counts itself out.
    // Otherwise the pass would never reach zero and updateAllCameraList would not run.
    if (--*group == 0)
        updateAllCameraList();
}

void CamerasVC::updateAllCameraList()
{
    VLOG_INFO(QStringLiteral("~~~~~device updateAllCameraList"));
    // A camera that has been set up is listed by discovery now; its access point's placeholder goes.
    rearrangeMergedList([](QVariantList& list) { removeMatchedAccessPointEntries(list); });
    // Counts the list on screen, which can be the favourites or the classroom list instead of the
    // merged one.
    cameraCount = int(shownList().size());
    VLOG_INFO(QStringLiteral("cameraCount_cameraStatusChange: %1").arg(cameraCount));
    VLOG_INFO(QStringLiteral("GlobalVariables.arrDevices: ") + GridEntry::describe(m_cameras.arrDevices));
    VLOG_INFO(QStringLiteral("GlobalVariables.preLiveCameras_cameraStatusChange: ")
              + m_cameras.preLiveCameras.join(QStringLiteral(", ")));
    updateCameraView();
    NotificationCenter::shared().post(QStringLiteral("updateCameralistVCTableview"));
    // A sync ends with the first complete discovery cycle after it started.
    if (syncButtonEnabled)
        hideLoaderSync();
}

// Only a camera already in the store is considered. If the merged list has it, just the view is
// refreshed; if not, it is appended from its stored row with the reported occupied text.
void CamerasVC::updateOccupiedCamera(const QVariantMap& deviceInfo)
{
    const CamModel model(deviceInfo);
    auto& store = CameraManagedObject::shared();
    if (model.cameraUdn.isEmpty() || !store.checkStatusCameraWithID(model.cameraUdn))
        return;
    const std::optional<Camera> row = store.fetchTheCameraWithID(model.cameraUdn);
    if (!row)
        return;
    bool matched = false;
    for (const QVariant& entry : std::as_const(m_cameras.arrDevices)) {
        const auto camera = GridEntry::wifiCamera(entry);
        if (camera && camera->udn == model.cameraUdn) {
            matched = true;
            // Calling this inside the loop does not disturb the iteration: updateCameraView only
            // starts the sort, and the list is rewritten later, when the watcher reports the
            // result.
            updateCameraView();
        }
    }
    if (matched)
        return;
    m_cameras.arrDevices.append(
        GridEntry::fromCamera(std::make_shared<WiFiCamera>(*row, occupiedTextOf(deviceInfo))));
    ++cameraCount;
    updateCameraView();
}

// Both the vendor text and readable IDs are required, so a model ID that cannot be parsed is
// refused.
bool CamerasVC::isDocumentCamera(const CaptureDevice& device)
{
    if (!device.modelID.contains(QLatin1String("UVC Camera VendorID_3466")))
        return false;
    const std::optional<UVCCameraIds> ids = parseUVCCameraName(device.modelID);
    if (!ids)
        return false;
    const qint64 pid = ids->productID;
    // The ranges include their ends and leave gaps: 0x1001, 0x1003 and 0x1004 are accepted, while
    // 0x1002 and 0x1005 are not.
    return (pid >= 0x0811 && pid <= 0x082F) || pid == 0x1001 || (pid >= 0x1003 && pid <= 0x1004)
        || (pid >= 0x1006 && pid <= 0x102F) || pid == 0x2601;
}

// Nothing holds back a second call while a listing is under way, so two listings can deliver the
// same camera; takeInUSBCameras sorts that out by unique ID.
void CamerasVC::usbDeviceAdded()
{
    VLOG_DEBUG(QStringLiteral("usbDeviceAdded () start"));
    // Listed is what the list holds now: a list emptied meanwhile (signing out) takes the cameras in again.
    uSBDideviUniqueIDList.clear();
    for (const QVariant& entry : std::as_const(m_cameras.arrDevices)) {
        if (const auto usb = GridEntry::usbCamera(entry))
            uSBDideviUniqueIDList.append(usb->deviceInfo.uniqueID);
    }
    // Enumerating the devices and opening a new camera's channel wait on the hardware; the grid takes the cameras
    // in when they are ready, unless it was left meanwhile.
    USBCameraListing::find(this, uSBDideviUniqueIDList,
                           [this, generation = m_usbListGeneration](const QList<USBCameraListing::Found>& found) {
                               if (generation == m_usbListGeneration)
                                   takeInUSBCameras(found);
                           });
}

void CamerasVC::takeInUSBCameras(const QList<USBCameraListing::Found>& found)
{
    QVariantList& list = m_cameras.arrDevices;
    for (const USBCameraListing::Found& camera : found) {
        const CaptureDevice& device = camera.capture;
        VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~") + device.modelID + QStringLiteral("~~~~~~")
                  + device.localizedName + QStringLiteral("~~~~~~") + device.uniqueID);
        // Listed by another listing meanwhile.
        if (uSBDideviUniqueIDList.contains(device.uniqueID)) {
            VLOG_DEBUG(QStringLiteral("already exsist"));
            continue;
        }
        m_flags.isUSBCameraAdding = true;
        // The camera was found but its device could not be opened. It is logged and passed over,
        // and the remaining ones are still taken in.
        if (!camera.device) {
            VLOG_ERROR(camera.error);
            continue;
        }
        USBDevice info = *camera.device;
        // The unique ID is checked again as the opened device gives it, because that is the ID
        // recorded in the list and the one a removal is matched against.
        if (info.vendorId != kMakerVendorID || uSBDideviUniqueIDList.contains(info.uniqueID))
            continue;
        // Recorded at once, so a second find with the same ID in this batch is skipped too.
        uSBDideviUniqueIDList.append(info.uniqueID);
        // A live window reloading this camera's picture waits for it to be enumerated again.
        m_live.isUSBDeviceAdded = true;

        auto control = std::make_shared<USBCameraEntry>(info);
        control->isCameraMirror = false;

        // Only this product range is asked for a network address. Other accepted cameras, such as
        // 0x0811, are listed without the query.
        if (inRange(info.productId, 0x0817, 0x082F))
            askNetworkInterface(control);
        showCameraList();
        // A removal report names only the device node, so deviceRemoved needs this entry to find
        // the unique ID.
        m_uniqueIDByNode.insert(device.devicePath, info.uniqueID);
        list.append(GridEntry::fromCamera(control));
        // While a USB camera restarts, the selection moves to the newly made object, since the one
        // selected before belongs to the earlier enumeration.
        if (m_flags.isUSBCameraRestarting)
            m_cameras.selectedCamera = control;
    }
    rearrangeMergedList();
    updateCameraView();
    VLOG_DEBUG(QStringLiteral("usbDeviceAdded () finish"));
}

void CamerasVC::askNetworkInterface(const std::shared_ptr<USBDeviceControl>& control)
{
    // The camera's address names its own access point, whose placeholder leaves the grid once the camera is listed.
    control->requests().submit(
        this, [control] { return QVariant(control->getNetworkInterface()); },
        [this, camera = std::weak_ptr<USBDeviceControl>(control)](const USBRequestQueue::Reply& reply) {
            const auto control = camera.lock();
            if (!control)
                return;
            if (!reply.answered()) {
                VLOG_ERROR(QStringLiteral("getNetworkInterface: ") + reply.error);
                return;
            }
            QString hex;
            // Each byte becomes two upper-case digits with a leading zero where needed. The cast
            // to quint8 matters where char is signed, as a byte such as 0xC4 would otherwise be
            // formatted as a negative number.
            for (const char byte : reply.value.toByteArray())
                hex += QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
            // The last three bytes identify the access point: 00 1A 2B 0C 0D 0E gives
            // "001A2B0C0D0E" and thus "0C0D0E", which is compared with the end of the
            // placeholder's text.
            const QString mac = hex.right(6);
            // Kept on the device as six digits, the form accessPointEntryIsUnmatched expects, so
            // later scans do not bring the placeholder back.
            control->deviceInfo.macAddress = mac;
            rearrangeMergedList([&mac](QVariantList& list) {
                for (qsizetype i = 0; i < list.size(); ++i) {
                    if (GridEntry::isPlaceholder(list[i]) && list[i].toString().endsWith(mac)) {
                        list.removeAt(i);
                        break;
                    }
                }
            });
            updateCameraView();
        });
}

void CamerasVC::deviceWasConnected()
{
    usbDeviceAdded();
    NotificationCenter::shared().post(QStringLiteral("updateCameralistVCTableview"));
}

// Both USB flags are cleared for whichever device went, listed or not. The rest applies only to a
// listed camera, found by its unique ID.
void CamerasVC::deviceWasDisconnected(const CaptureDevice& device)
{
    m_flags.isUSBCameraAdding = false;
    m_live.isUSBDeviceAdded = false;
    if (!uSBDideviUniqueIDList.contains(device.uniqueID))
        return;
    if (connectedDevice && connectedDevice->deviceInfo.uniqueID == device.uniqueID)
        connectedDevice.reset();
    uSBDideviUniqueIDList.removeAll(device.uniqueID);
    QVariantList kept;
    for (const QVariant& entry : std::as_const(m_cameras.arrDevices)) {
        const auto usb = GridEntry::usbCamera(entry);
        if (!usb || usb->deviceInfo.uniqueID != device.uniqueID)
            kept.append(entry);
    }
    // The shortened list is in place before the notification goes out, so observers that read it
    // no longer find the camera.
    m_cameras.arrDevices = kept;
    NotificationCenter::shared().post(QStringLiteral("updateCameralistVCTableview"));
    cameraCount = int(kept.size());
    updateCameraView();
}

// The report itself is not used: each arrival leads to a fresh listing of the attached cameras.
void CamerasVC::deviceAdded(const WatchedDevice&)
{
    deviceWasConnected();
}

void CamerasVC::deviceRemoved(const WatchedDevice& device)
{
    // Taking the entry out also forgets it, so a repeated report for the same node finds no ID and
    // ends below, after the screens have been told.
    const QString uniqueID = m_uniqueIDByNode.take(device.devicePath);
    // Screens showing a USB camera (the information dialog) close when theirs goes.
    m_cameras.reportCaptureDeviceRemoved(device.productId, uniqueID);
    if (uniqueID.isEmpty())
        return;
    CaptureDevice removed;
    removed.devicePath = device.devicePath;
    removed.uniqueID = uniqueID;
    removed.localizedName = device.name;
    deviceWasDisconnected(removed);
}

void CamerasVC::scanAccessPoints()
{
    if (!m_wifi) {
        setWifiNoticeShown(true);
        return;
    }
    QPointer<CamerasVC> self(this);
    // Two guards apply to a late answer: the pointer covers a grid that is gone, the generation
    // one that was left while the scan ran.
    m_wifi->cameraAccessPoints([self, generation = m_scanGeneration](const WifiListDiscovery::CameraAccessPoints& scan) {
        if (!self || generation != self->m_scanGeneration)
            return;
        self->setWifiNoticeShown(!scan.deviceFound);
        if (scan.deviceFound)
            self->takeInAccessPointNetworks(scan.names);
    });
}

// Treats names as the complete result of the scan. With placeholders A and B listed and B and C
// seen, A is dropped, B stays and C is added unless its camera is already listed.
void CamerasVC::takeInAccessPointNetworks(const QStringList& names)
{
    VLOG_INFO(QStringLiteral("Camera networks seen: ") + names.join(QStringLiteral(", ")));
    // A network no longer seen takes its placeholder with it; a new one comes in behind the cameras.
    rearrangeMergedList([&names](QVariantList& list) {
        list.removeIf([&names](const QVariant& entry) {
            return GridEntry::isPlaceholder(entry) && !names.contains(GridEntry::placeholderText(entry));
        });
        for (const QString& name : names) {
            // Looked up by identity, so a network already shown, or named twice in the scan, gets
            // a single placeholder.
            if (GridEntry::indexOf(list, GridEntry::identity(GridEntry::fromPlaceholder(name))) < 0)
                list.append(GridEntry::fromPlaceholder(name));
        }
        removeMatchedAccessPointEntries(list);
    });
    if (!m_cameras.arrDevices.isEmpty())
        showCameraList();
    updateCameraView();
    NotificationCenter::shared().post(QStringLiteral("updateCameralistVCTableview"));
}

// Compares the end of the placeholder's text with the last six digits of each camera's MAC
// address. For a Wi-Fi camera with 00-1A-2B-0C-0D-0E the dashes are removed and "0C0D0E" is
// compared, in upper case because the comparison is case-sensitive.
bool CamerasVC::accessPointEntryIsUnmatched(const QVariant& entry, const QVariantList& list)
{
    if (!GridEntry::isPlaceholder(entry))
        return false;
    const QString text = entry.toString();
    for (const QVariant& listed : list) {
        if (const auto usb = GridEntry::usbCamera(listed)) {
            if (usb->deviceInfo.macAddress && text.endsWith(*usb->deviceInfo.macAddress))
                return false;
        } else if (const auto wifi = GridEntry::wifiCamera(listed)) {
            if (!wifi->macAddress)
                continue;
            const QString mac = QString(*wifi->macAddress).remove(QLatin1Char('-'));
            if (mac.size() != 12)
                return true;
            if (text.endsWith(mac.right(6).toUpper()))
                return false;
        }
    }
    return true;
}

// Splits the list in two and joins it again, so cameras and remaining placeholders each keep their
// relative order.
void CamerasVC::removeMatchedAccessPointEntries(QVariantList& list)
{
    QVariantList rebuilt;
    QVariantList placeholders;
    for (const QVariant& entry : std::as_const(list))
        (GridEntry::isPlaceholder(entry) ? placeholders : rebuilt).append(entry);
    // A separate copy, because rebuilt grows while the placeholders are checked against the
    // cameras.
    const QVariantList cameras = rebuilt;
    for (const QVariant& placeholder : std::as_const(placeholders)) {
        if (accessPointEntryIsUnmatched(placeholder, cameras))
            rebuilt.append(placeholder);
    }
    list = rebuilt;
}

void CamerasVC::rearrangeMergedList(const std::function<void(QVariantList&)>& change)
{
    QVariantList& list = m_cameras.arrDevices;
    // Taken before change runs. An edit made ahead of the call is already part of it and does not
    // by itself cause a reload, so edits that must show at once belong in change.
    const QVariantList before = list;
    if (change)
        change(list);
    sortCameraList(list);
    // A reload is needed only when the merged list is on screen and its entries really differ; the
    // favourites and classroom lists are not touched here.
    if (&shownList() == &list && !GridEntry::sameEntries(before, list))
        cameraCV()->reloadData();
}

// Uses the same comparison as the worker in updateCameraView, so both ways of sorting give the
// same order.
void CamerasVC::sortCameraList(QVariantList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const QVariant& a, const QVariant& b) { return keyBefore(sortKey(a), sortKey(b)); });
}

bool CamerasVC::isContainRepeatWiFiCam(const QVariantList& list, const WiFiCamera& wifiCamera)
{
    for (const QVariant& entry : list) {
        const auto listed = GridEntry::wifiCamera(entry);
        if (listed && listed->macAddress == wifiCamera.macAddress) {
            VLOG_DEBUG(QStringLiteral("isContainWiFiCam return true"));
            return true;
        }
    }
    VLOG_DEBUG(QStringLiteral("isContainWiFiCam return false"));
    return false;
}

// Takes a snapshot, sorts its positions on a worker and finishes in recountCameras on the main
// thread. The label and cards therefore change after this call has returned. Lists other than the
// merged one are counted but not sorted.
void CamerasVC::updateCameraView()
{
    const bool merged = &shownList() == &m_cameras.arrDevices;
    const QVariantList snapshot = merged ? m_cameras.arrDevices : QVariantList();
    const int shownCount = int(shownList().size());
    if (merged)
        VLOG_INFO(QStringLiteral("updateCameraView GlobalVariables.arrDevices.count = %1").arg(snapshot.size()));
    // The sort runs on a worker over plain keys: the camera objects never leave the main thread, so none can be
    // destroyed elsewhere. Only the main thread writes the list, and only when nothing changed it meanwhile
    // (otherwise the current list is sorted here, so no concurrent change is lost).
    QList<SortKey> keys;
    keys.reserve(snapshot.size());
    for (const QVariant& entry : snapshot)
        keys.append(sortKey(entry));
    // The grid owns the watcher, so a sort that ends after the grid has gone has nobody left to
    // report to. It is connected before setFuture, so a quick finish is not missed.
    auto* watcher = new QFutureWatcher<QList<int>>(this);
    QObject::connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, merged, snapshot, shownCount] {
        const QList<int> order = watcher->result();
        watcher->deleteLater();
        QVariantList sorted;
        sorted.reserve(order.size());
        // The worker returns positions, not entries. For a USB camera, Wi-Fi "a" and Wi-Fi "b" in
        // that order it gives 2, 1, 0, and the snapshot is read in that sequence.
        for (int i : order)
            sorted.append(snapshot.at(i));
        recountCameras(merged, snapshot, sorted, shownCount);
    });
    watcher->setFuture(QtConcurrent::run([keys] {
        QList<int> order(keys.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keyBefore(keys.at(a), keys.at(b)); });
        return order;
    }));
}

void CamerasVC::recountCameras(bool mergedList, const QVariantList& snapshot, const QVariantList& sorted,
                               int shownCount)
{
    if (mergedList) {
        QVariantList& list = m_cameras.arrDevices;
        // The sorted snapshot may replace the list only if the list still has the same entries; a
        // camera added or removed during the sort would otherwise be undone.
        if (GridEntry::sameEntries(list, snapshot))
            list = sorted;
        else
            sortCameraList(list);
        // Counted again from the list as it is now, because the number taken at the start may be
        // out of date.
        shownCount = int(list.size());
    }
    cameraCount = shownCount;
    showCameraCount();
}

void CamerasVC::showCameraCount()
{
    countString = countText(cameraCount);
    VLOG_INFO(QStringLiteral("countString = ") + *countString);
    cameraCountLabel()->setText(*countString);
    cameraCV()->reloadData();
    // A count above zero brings the cards forward; a count of zero leaves the visible view as it
    // is.
    if (cameraCount > 0)
        showCameraList();
}
