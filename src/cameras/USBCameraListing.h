#pragma once

#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBDevice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Finds the attached document cameras the grid does not list yet and ties each to its USB device (opening its
// control channel) on the "USBListingQueue" thread, one listing after the other; the grid takes them in on the main
// thread.
class USBCameraListing {
public:
    struct Found {
        CaptureDevice capture;
        // The USB device behind the capture device; empty when it could not be tied (error says why).
        std::optional<USBDevice> device;
        QString error;
    };
    using Done = std::function<void(const QList<Found>&)>;

    // Lists the document cameras among the capture devices whose unique ids are not in listed; done runs on the main
    // thread unless context has gone.
    static void find(QObject* context, const QStringList& listed, Done done);
    // Tests: returns once every listing asked for has finished its device work.
    static void waitForIdle();
};
