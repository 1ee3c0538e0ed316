// The panel's side of a maker USB camera: ranges and defaults, camera modes and the 2 s status poll. Every request
// goes through the camera's request queue and answers on the main thread.
#include "CameraSettingVC.h"

#include "CameraSettingsReplies.h"
#include "SettingSlider.h"
#include "ToggleSwitch.h"

#include "camera/usb/CaptureDevice.h"
#include "camera/usb/DeviceError.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/UVCTransport.h"
#include "camera/usb/UVCUtils.h"
#include "core/CameraDirectory.h"
#include "livehost/LiveToolHost.h"
#include "core/LiveSession.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
using UVCSettingScale::Family;

// Looks the ID up in a fresh device list on each call, so the answer holds for that moment only;
// callers ask right before they use the camera.
bool deviceAttached(const QString& uniqueID)
{
    const QList<CaptureDevice> devices = CaptureDeviceSource::shared().videoDevices();
    return std::any_of(devices.cbegin(), devices.cend(),
                       [&](const CaptureDevice& device) { return device.uniqueID == uniqueID; });
}

QString errorText(const DeviceError& error)
{
    return QString::fromStdString(error.what());
}

QVariantList rangeOf(double minimum, double maximum)
{
    return {minimum, maximum};
}
}

// Gives 0 when there is no player or its camera is gone, and family() then classifies product 0.
// Callers therefore need no null check of their own.
quint16 CameraSettingVC::productId() const
{
    return m_player && m_player->uvcCamera() ? m_player->uvcCamera()->deviceInfo.productId : 0;
}

UVCSettingScale::Family CameraSettingVC::family() const
{
    return UVCSettingScale::familyOf(productId());
}

QString CameraSettingVC::usbUniqueID() const
{
    return m_player && m_player->uvcCamera() ? m_player->uvcCamera()->deviceInfo.uniqueID : QString();
}

QString CameraSettingVC::usbModelName() const
{
    return m_player && m_player->uvcCamera() ? m_player->uvcCamera()->deviceInfo.modelName : QString();
}

// Needs a player with a camera, as both are dereferenced unchecked. The name and the controls for
// the family are set at once, while the resolution, camera modes and ranges arrive later in
// replies. Polling begins from the reply of fetchUVCValues(), not here.
void CameraSettingVC::openUSB()
{
    USBDeviceControl& camera = *m_player->uvcCamera();
    const QString uniqueID = camera.deviceInfo.uniqueID;
    const QString modelName = camera.deviceInfo.modelName;
    // The ID is copied into the request because it runs later. An invalid QVariant is the sign
    // that the camera is no longer attached; the reply then asks for the panel to close instead of
    // filling the resolution box.
    m_player->askCamera(
        this,
        [uniqueID](USBDeviceControl&) {
            if (!deviceAttached(uniqueID))
                return QVariant();
            return QVariant(UVCUtils::shared().currentResolution(uniqueID));
        },
        [this, modelName](const USBRequestQueue::Reply& reply) {
            if (!reply.value.isValid()) {
                VLOG_ERROR(modelName + QStringLiteral(" Crash, need to reconnect USBCable."));
                emit closeRequested();
                return;
            }
            setBoxText(m_resolutionCombobox, reply.value.toString());
        });
    m_cameraComboBox->setText(camera.deviceInfo.name);
    switch (family()) {
    case Family::extensionUnit:
        formUSBCameraModes();
        break;
    case Family::standardGroup1:
    case Family::standardGroup2:
        m_camermodeCombobox->setEnabled(false);
        break;
    case Family::other:
        m_arrCameraModesUSB.clear();
        m_camermodeCombobox->setEnabled(false);
        m_frequencyCombobox->setEnabled(false);
        break;
    }
    // Exposure is in log-seconds outside the extension-unit family: finer steps than whole seconds.
    if (family() != Family::extensionUnit)
        m_exposureSlider->setStepsPerUnit(10000);
    fetchUVCValues();
    showAutoState(true);
}

// Collects the modes of profiles 1, 2 and 3 in that order into one list. A DeviceError ends the
// reading but keeps what was collected: if profile 2 fails, the box gets the modes of profile 1
// alone.
void CameraSettingVC::formUSBCameraModes()
{
    m_player->askCamera(
        this,
        [](USBDeviceControl& camera) {
            QStringList modes;
            try {
                const QString type = QStringLiteral("Profile");
                modes << CameraSettingsReplies::profileModes(1, camera.getProfile1(type));
                const QByteArray profile2 = camera.getProfile2(type);
                modes << CameraSettingsReplies::profileModes(2, profile2);
                modes << CameraSettingsReplies::profileModes(3, camera.getProfile3(type));
            } catch (const DeviceError&) {
                std::printf("formUSBCameraModes\n");
            }
            return QVariant(modes);
        },
        [this](const USBRequestQueue::Reply& reply) {
            m_arrCameraModesUSB = reply.value.toStringList();
            setBoxItems(m_camermodeCombobox, m_arrCameraModesUSB);
        });
}

// Reads the slider ranges and the default values in one request, then starts the poll. One try
// block spans all the reads, so the first DeviceError skips the rest, while values already in the
// map still reach the reply. The family is taken beforehand so that the request does not touch the
// page.
void CameraSettingVC::fetchUVCValues()
{
    const Family cameraFamily = family();
    m_player->askCamera(
        this,
        [cameraFamily](USBDeviceControl& camera) {
            QVariantMap values;
            try {
                if (cameraFamily == Family::extensionUnit) {
                    const std::pair<quint32, const char*> queries[] = {
                        {0x47, "Brightness"}, {0x48, "Contrast"}, {0x4A, "Exposure"}};
                    for (const auto& [command, name] : queries) {
                        // The bytes go through quint8 because char may be signed: 0x00 and 0xFF
                        // give the range 0 to 255, where a plain signed char would give -1 as the
                        // maximum.
                        const QByteArray reply = camera.getUVCEXTQueryStatus(command);
                        // Byte 1 the minimum, byte 2 the maximum; both zero is no range.
                        if (reply.size() >= 3 && (reply[1] || reply[2]))
                            values.insert(QLatin1String(name), rangeOf(quint8(reply[1]), quint8(reply[2])));
                    }
                } else if (cameraFamily != Family::other) {
                    for (const QString& type : {QStringLiteral("Brightness"), QStringLiteral("Contrast")}) {
                        const auto minimum =
                            UVCSettingScale::int16FromReplyBytes(camera.getUVCSTDCommand(UVCRequest::kGetMin, type));
                        const auto maximum =
                            UVCSettingScale::int16FromReplyBytes(camera.getUVCSTDCommand(UVCRequest::kGetMax, type));
                        // Both ends must decode, otherwise the key is left out and the slider
                        // keeps the range it had.
                        if (minimum && maximum)
                            values.insert(type, rangeOf(*minimum, *maximum));
                    }
                    const QString exposure = QStringLiteral("Exposure");
                    const auto maximum = UVCSettingScale::exposureUnitsFromReplyBytes(
                        camera.getUVCSTDCommand(UVCRequest::kGetMax, exposure));
                    const auto minimum = UVCSettingScale::exposureUnitsFromReplyBytes(
                        camera.getUVCSTDCommand(UVCRequest::kGetMin, exposure));
                    if (minimum && maximum) {
                        // The range is kept in log-seconds, the scale the slider shows for these
                        // families. For the first standard group the lower end is rounded to the
                        // nearest whole number, so -12.3 becomes -12 and -11.6 also becomes -12;
                        // the upper end is not rounded.
                        double low = UVCSettingScale::logSecondsFromUnits(*minimum);
                        if (cameraFamily == Family::standardGroup1)
                            low = std::round(low);
                        values.insert(exposure, rangeOf(low, UVCSettingScale::logSecondsFromUnits(*maximum)));
                    }
                }
                // Asked for every family, including the one whose ranges are not read. The first
                // reply byte is taken as unsigned, so a default lies between 0 and 255.
                for (const QString& type : {QStringLiteral("Brightness"), QStringLiteral("Contrast")}) {
                    const QByteArray reply = camera.getDEFCommand(type);
                    if (!reply.isEmpty())
                        values.insert(QStringLiteral("default") + type, int(quint8(reply.at(0))));
                }
            } catch (const DeviceError& error) {
                VLOG_ERROR(QStringLiteral("fetchUVCValues error:") + errorText(error));
            }
            return QVariant(values);
        },
        [this](const USBRequestQueue::Reply& reply) {
            const QVariantMap values = reply.value.toMap();
            const std::pair<const char*, SettingSlider*> sliders[] = {
                {"Brightness", m_brightnessSlider}, {"Contrast", m_contrastSlider}, {"Exposure", m_exposureSlider}};
            // A name the camera did not answer for yields an empty list here, which fails the size
            // test and leaves that slider alone.
            for (const auto& [name, slider] : sliders) {
                const QVariantList range = values.value(QLatin1String(name)).toList();
                if (range.size() == 2)
                    slider->setSettingRange(range.at(0).toDouble(), range.at(1).toDouble());
            }
            // Defaults go to the host's camera directory rather than the page, and an unread one
            // leaves the earlier value there.
            if (values.contains(QStringLiteral("defaultBrightness")))
                m_host.cameraDirectory().usbDefaultBrightness = values.value(QStringLiteral("defaultBrightness")).toInt();
            if (values.contains(QStringLiteral("defaultContrast")))
                m_host.cameraDirectory().usbDefaultContrast = values.value(QStringLiteral("defaultContrast")).toInt();
            // The page may have been hidden while the request was under way; polling must not
            // start then. Otherwise the first poll is asked at once, after the ranges are set, and
            // the timer brings the later ones.
            if (m_hidden)
                return;
            updateUserDefaoultUpdateInfo();
            m_pollTimer.start();
        });
}

// One round of the poll. It combines the status block stored in the preferences with values read
// from the camera and shows both in the controls. The block is copied when the poll is asked, so
// the reply works on that same block even if the preference changes meanwhile. Does nothing unless
// the page is on a USB camera that is present.
void CameraSettingVC::updateUserDefaoultUpdateInfo()
{
    if (m_kind != Kind::usb || !m_player || !m_player->uvcCamera())
        return;
    const Family cameraFamily = family();
    const quint16 product = productId();
    const QByteArray block = Preferences::shared().dataForKey(QLatin1String(PreferenceKeys::kUsbUpdateInfo));
    // The standard families have exposure read from the camera each time. The extension-unit
    // family needs it only when the product's status block does not carry exposure, and not when
    // the block has fewer than two bytes, since the reply then returns before using it.
    const bool readExposure = cameraFamily != Family::extensionUnit
                              || (block.size() > 1 && !UVCSettingScale::exposureFromStatusBlock(product));
    // Ties the reply to the moment of asking. If the poll is asked at generation 4 and stopPoll()
    // moves the count to 5, the reply finds 4 against 5 and is dropped whole.
    const int generation = m_pollGeneration;
    m_player->askCamera(
        this,
        [cameraFamily, readExposure](USBDeviceControl& camera) {
            QVariantMap values;
            // Put in before the try block, so a DeviceError from the reads below still leaves the
            // resolution list in the reply.
            values.insert(QStringLiteral("resolutions"), UVCUtils::shared().supportedResolutions(&camera));
            try {
                for (const QString& type : {QStringLiteral("Brightness"), QStringLiteral("Contrast")}) {
                    if (const auto value =
                            UVCSettingScale::int16FromReplyBytes(camera.getUVCSTDCommand(UVCRequest::kGetCur, type)))
                        values.insert(type, *value);
                }
                if (readExposure) {
                    const QByteArray exposure = camera.getCommand(QStringLiteral("Exposure"));
                    // The extension-unit family answers with the exposure in one unsigned byte.
                    // The others answer in units that are converted to log-seconds, to match the
                    // range fetchUVCValues() gave the slider.
                    if (cameraFamily == Family::extensionUnit) {
                        if (!exposure.isEmpty())
                            values.insert(QStringLiteral("Exposure"), double(quint8(exposure.at(0))));
                    } else if (const auto units = UVCSettingScale::exposureUnitsFromReplyBytes(exposure)) {
                        values.insert(QStringLiteral("Exposure"), UVCSettingScale::logSecondsFromUnits(*units));
                    }
                }
                if (cameraFamily != Family::extensionUnit) {
                    const QByteArray frequency = camera.getCommand(QStringLiteral("Frequency"));
                    if (!frequency.isEmpty())
                        values.insert(QStringLiteral("Frequency"), int(quint8(frequency.at(0))));
                }
            } catch (const DeviceError& error) {
                VLOG_ERROR(QStringLiteral("updateUserDefaoultUpdateInfo error:") + errorText(error));
            }
            return QVariant(values);
        },
        [this, generation, block, cameraFamily, product](const USBRequestQueue::Reply& reply) {
            // A change made since this poll was asked wins over what the poll read before it.
            if (generation != m_pollGeneration)
                return;
            const QVariantMap values = reply.value.toMap();
            m_uvcResolutionList = values.value(QStringLiteral("resolutions")).toStringList();
            setBoxItems(m_resolutionCombobox, m_uvcResolutionList);
            if (values.contains(QStringLiteral("Brightness")))
                m_brightnessSlider->setSettingValue(values.value(QStringLiteral("Brightness")).toInt());
            if (values.contains(QStringLiteral("Contrast")))
                m_contrastSlider->setSettingValue(values.value(QStringLiteral("Contrast")).toInt());
            if (cameraFamily == Family::extensionUnit) {
                // This test also guards the unchecked dereference of byte 1 further down: from
                // here on the block has at least two bytes.
                if (block.size() <= 1)
                    return;
                // An index past the end gives no value, so a short block updates just the controls
                // it reaches. A block of 40 bytes sets the camera mode from byte 37 but leaves the
                // frequency, byte 42, as shown.
                const auto byteAt = [&block](int index) -> std::optional<int> {
                    return index < block.size() ? std::optional<int>(quint8(block.at(index))) : std::nullopt;
                };
                if (const auto mode = byteAt(37))
                    setBoxText(m_camermodeCombobox, UVCUtils::shared().cameraModeName(*mode));
                if (const auto frequency = byteAt(42))
                    setBoxText(m_frequencyCombobox, *frequency == 2 ? QStringLiteral("60 Hz") : QStringLiteral("50 Hz"));
                // Taken from the box after it was updated, so it follows the block when byte 37 is
                // there and otherwise keeps to the text already shown.
                m_currentCameraMode = m_camermodeCombobox->currentText();
                // Bit 0x02 of byte 1 means manual exposure: 0x03 gives manual, 0x01 gives
                // automatic. The result is stored because usbToManual() later decides by it, and
                // the toggle shows the opposite, as it stands for automatic.
                const bool manual = (*byteAt(1) & 0x02) != 0;
                Preferences::shared().setValue(QLatin1String(kExposureManualByHuman), manual);
                setAutoToggle(m_exposureAutoView, m_exposureSlider, !manual);
                // Exposure comes from byte 15 for products whose block carries it, and otherwise
                // from the separate read that readExposure asked for. The two conditions must stay
                // in step, or the slider would get no value.
                if (UVCSettingScale::exposureFromStatusBlock(product)) {
                    if (const auto exposure = byteAt(15))
                        m_exposureSlider->setSettingValue(*exposure);
                } else if (values.contains(QStringLiteral("Exposure"))) {
                    m_exposureSlider->setSettingValue(values.value(QStringLiteral("Exposure")).toDouble());
                }
                return;
            }
            if (values.contains(QStringLiteral("Exposure")))
                m_exposureSlider->setSettingValue(values.value(QStringLiteral("Exposure")).toDouble());
            if (values.contains(QStringLiteral("Frequency")))
                setBoxText(m_frequencyCombobox, values.value(QStringLiteral("Frequency")).toInt() == 2
                                                    ? QStringLiteral("60 Hz")
                                                    : QStringLiteral("50 Hz"));
        });
}

// Stopping the timer prevents new polls, but one already asked would still answer. Raising the
// generation makes that reply stale, so it cannot put old values over a change the user has just
// made.
void CameraSettingVC::stopPoll()
{
    m_pollTimer.stop();
    ++m_pollGeneration;
}

// Starts the timer without polling at once, so a full interval passes before the camera is read
// again. Starting a running QTimer begins its interval anew.
void CameraSettingVC::restartPoll()
{
    if (m_kind == Kind::usb)
        m_pollTimer.start();
}

void CameraSettingVC::writeUSB(std::function<void(USBDeviceControl&)> write)
{
    if (m_player)
        m_player->sendToCamera(std::move(write));
}

// The families take different commands for the same switch, so callers go through here instead of
// choosing one themselves.
void CameraSettingVC::setUSBExposureAuto(bool state)
{
    if (family() == Family::extensionUnit)
        writeUSB([state](USBDeviceControl& camera) { camera.setExposureAuto(state); });
    else
        writeUSB([state](USBDeviceControl& camera) { camera.setExposureAutoUVCSTD(state); });
}

// Writes the slider named by the last tag. The camera's earlier value is remembered first, then
// the poll is stopped so that a reply under way cannot move the slider back. Slider values are
// read here and captured by value, because the write runs later and must not touch the widgets.
// The poll restarts even when the tag matched no slider.
void CameraSettingVC::applyUSBSlider()
{
    rememberSlider(m_sliderTag);
    stopPoll();
    std::function<void(USBDeviceControl&)> write;
    switch (m_sliderTag) {
    case exposureTag:
        if (family() == Family::extensionUnit) {
            const qint64 value = m_exposureSlider->integerValue();
            write = [value](USBDeviceControl& camera) { camera.setExposure(value); };
        } else {
            // The slider shows log-seconds for these families while the camera takes exposure
            // units, so this undoes the conversion made when polling.
            const qint64 units = UVCSettingScale::unitsFromLogSeconds(m_exposureSlider->settingValue());
            write = [units](USBDeviceControl& camera) { camera.setCommand(QStringLiteral("Exposure"), units); };
        }
        break;
    case contrastTag: {
        const qint64 value = m_contrastSlider->integerValue();
        write = [value](USBDeviceControl& camera) { camera.setCommand(QStringLiteral("Contrast"), value); };
        break;
    }
    case brightnessTag: {
        const qint64 value = m_brightnessSlider->integerValue();
        write = [value](USBDeviceControl& camera) { camera.setCommand(QStringLiteral("Brightness"), value); };
        break;
    }
    default:
        break;
    }
    // Stays empty for a tag without a case above, and calling an empty std::function would throw.
    if (write) {
        // Only while the camera is still attached: a write to a pulled camera would wait out its time-out.
        const QString uniqueID = usbUniqueID();
        writeUSB([uniqueID, write](USBDeviceControl& camera) {
            if (deviceAttached(uniqueID))
                write(camera);
        });
    }
    restartPoll();
}

// Restores the exposure mode when the global switch goes to manual. The extension-unit family is
// switched only if manual exposure was stored as true; a missing preference compares unequal to
// true, so the camera is then left as it is.
void CameraSettingVC::usbToManual()
{
    rememberExposureMode();
    Preferences& preferences = Preferences::shared();
    if (family() == Family::extensionUnit) {
        if (preferences.storedBoolean(QLatin1String(kExposureManualByHuman)) == true) {
            setUSBExposureAuto(false);
            setAutoToggle(m_exposureAutoView, m_exposureSlider, false);
        }
        return;
    }
    // A stored automatic state keeps exposure automatic although the global switch is manual: the
    // toggle shows it and nothing is written. A false or missing state goes on to switch the
    // camera to manual.
    if (preferences.storedBoolean(QLatin1String(PreferenceKeys::kExposureAutoState)) == true) {
        setAutoToggle(m_exposureAutoView, m_exposureSlider, true);
        return;
    }
    setUSBExposureAuto(false);
    setAutoToggle(m_exposureAutoView, m_exposureSlider, false);
}

// The exposure mode is remembered before anything changes, for Cancel. Brightness and contrast get
// their automatic values, while exposure is handed to the camera and its slider is set to 0.
void CameraSettingVC::usbToAuto()
{
    rememberExposureMode();
    setAutomaticValue(brightnessTag);
    setAutomaticValue(contrastTag);
    m_exposureSlider->setSettingValue(0);
    setUSBExposureAuto(true);
}

void CameraSettingVC::deviceWasDisconnected(const QString& uniqueID)
{
    // A mode change makes the camera leave and come back; the panel is closed by the change itself.
    if (m_host.liveSession().isCameraModeChanging)
        return;
    // The test for an empty ID matters because usbUniqueID() is empty when the camera is gone, and
    // two empty strings would match. The page does not close itself; it emits the request.
    if (m_kind == Kind::usb && !uniqueID.isEmpty() && uniqueID == usbUniqueID())
        emit closeRequested();
}
