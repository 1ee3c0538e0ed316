/*
 * Looks for newly attached document cameras off the main thread. find() queues a search on a pool
 * of its own, where findNew() filters the capture devices and opens a control channel to each new
 * one to copy its USB details. The finished list then travels back through onMain(), where the
 * caller's callback takes it.
 */
#include "USBCameraListing.h"

#include "CamerasVC.h"
#include "camera/usb/UVC.h"
#include "core/MainThread.h"
#include "core/WorkerQueue.h"

#include <QPointer>
#include <QThreadPool>

namespace {
QThreadPool& listingQueue()
{
    // One thread makes the listings run in turn, so two of them do not open the same camera at
    // once.
    static QThreadPool* pool = newWorkerQueue(QStringLiteral("USBListingQueue"), 1);
    return *pool;
}

QList<USBCameraListing::Found> findNew(const QStringList& listed)
{
    QList<USBCameraListing::Found> found;
    for (const CaptureDevice& device : CaptureDeviceSource::shared().videoDevices()) {
        // A camera already listed keeps its channel; opening it again would only disturb a running capture.
        if (!CamerasVC::isDocumentCamera(device) || listed.contains(device.uniqueID))
            continue;
        USBCameraListing::Found camera;
        camera.capture = device;
        try {
            // Only a camera being added gets its control channel opened.
            const UVC channel(device, false, true);
            USBDevice info;
            info.locationId = channel.locationId;
            info.vendorId = channel.vendorId;
            info.productId = channel.productId;
            info.name = channel.cameraName;
            info.modelName = channel.cameraModelName;
            info.uniqueID = channel.uniqueID;
            info.bcdDevice = channel.bcdDevice;
            info.deviceSpeed = channel.deviceSpeed;
            info.deviceInterfacePointer = channel.deviceInterfaceValue;
            info.plugInInterfacePointer = channel.plugInInterfaceValue;
            camera.device = info;
        } catch (const UVCError& error) {
            // The failure stays with this camera: it is still appended, and the loop goes on to
            // the next.
            camera.error = error.description();
        }
        found.append(camera);
    }
    return found;
}
}

void USBCameraListing::find(QObject* context, const QStringList& listed, Done done)
{
    QPointer<QObject> alive(context);
    listingQueue().start([alive, listed, done = std::move(done)] {
        QList<Found> found = findNew(listed);
        // The context is tested on the main thread just before the call, as it may go while
        // devices are being opened.
        onMain([alive, found = std::move(found), done] {
            if (alive && done)
                done(found);
        });
    });
}

void USBCameraListing::waitForIdle()
{
    listingQueue().waitForDone();
}
