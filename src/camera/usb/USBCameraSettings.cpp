/*
 * Connects a settings panel to a USB camera: user changes become camera requests, and a timer
 * polls the camera so the panel follows its state. Opening asks for the current resolution, the
 * modes and the ranges; the ranges' reply starts the poll. Requests go through the player with two
 * functions, one that talks to the camera and returns a variant, and one that takes the reply and
 * updates the view. A generation counter ties each poll to the state it was asked in, so setters
 * stop the poll, write, and start it again. The camera's family decides which commands and units
 * are used.
 */
#include "USBCameraSettings.h"

#include "CaptureDevice.h"
#include "DeviceError.h"
#include "USBDeviceControl.h"
#include "USBDevicePlayer.h"
#include "UVCTransport.h"
#include "UVCUtils.h"

#include "camera/protocol/CameraSettingsReplies.h"
#include "core/GlobalVariables.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "core/Singleton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
using Setting = CameraSettings::Setting;
using UVCSettingScale::Family;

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

// A range crosses from request to reply as a list of two numbers; the reply side in readRanges()
// checks for exactly two before it shows them.
QVariantList rangeOf(double minimum, double maximum)
{
    return {minimum, maximum};
}

// The camera takes whole values; a slider's value is cut to its whole part.
qint64 whole(double value)
{
    return qint64(std::trunc(value));
}
}

USBCameraSettings::USBCameraSettings(USBDevicePlayer& player) : m_player(&player)
{
    m_pollTimer.setInterval(Timing::ms(2.0));
    // The connection names no receiver object; it ends with m_pollTimer, which is a member, so the
    // lambda does not outlast the settings object.
    QObject::connect(&m_pollTimer, &QTimer::timeout, [this] { refresh(); });
}

// The view counts only while m_owner is set, so replies ask for it again when they arrive and do
// not keep the pointer from the time of the request.
CameraSettings::View* USBCameraSettings::view() const
{
    return m_owner ? m_view : nullptr;
}

USBDeviceControl* USBCameraSettings::control() const
{
    return m_player ? m_player->uvcCamera() : nullptr;
}

// Without a camera the lookup still runs, with product id 0, so callers that need a real camera
// test control() themselves.
UVCSettingScale::Family USBCameraSettings::family() const
{
    return UVCSettingScale::familyOf(control() ? control()->deviceInfo.productId : 0);
}

QString USBCameraSettings::uniqueID() const
{
    return control() ? control()->deviceInfo.uniqueID : QString();
}

QString USBCameraSettings::modelName() const
{
    return control() ? control()->deviceInfo.modelName : QString();
}

bool USBCameraSettings::supports(Setting setting) const
{
    switch (setting) {
    case Setting::bitRate: return false;
    case Setting::cameraMode: return family() == Family::extensionUnit;
    case Setting::powerLineFrequency: return family() != Family::other;
    default: return true;
    }
}

// Drops what was learned from an earlier camera before asking anything, so choices() and
// currentChoice() are empty until new replies or choices fill them. Without a camera it stops
// there: the panel is registered, but no request goes out and the poll does not start.
void USBCameraSettings::open(View& view, QObject& owner)
{
    m_view = &view;
    m_owner = &owner;
    m_open = true;
    m_resolutions.clear();
    m_cameraModes.clear();
    m_currentResolution.reset();
    m_currentCameraMode.reset();
    USBDeviceControl* camera = control();
    if (!camera)
        return;
    const QString id = camera->deviceInfo.uniqueID;
    const QString model = camera->deviceInfo.modelName;
    m_player->askCamera(
        &owner,
        [id](USBDeviceControl&) {
            // An invalid variant is the signal for a detached camera. A variant holding a string
            // is valid even when the string is empty, so an unknown resolution is not taken for a
            // lost camera.
            if (!deviceAttached(id))
                return QVariant();
            return QVariant(UVCUtils::shared().currentResolution(id));
        },
        [this, model, alive = std::weak_ptr<int>(m_alive)](const USBRequestQueue::Reply& reply) {
            // The reply can arrive after this object is gone, so the weak pointer is tested before
            // view() touches any member. The other replies in this class start with the same test.
            View* shown = alive.expired() ? nullptr : this->view();
            if (!shown)
                return;
            if (!reply.value.isValid()) {
                VLOG_ERROR(model + QStringLiteral(" Crash, need to reconnect USBCable."));
                shown->cameraLost();
                return;
            }
            shown->showChoice(Setting::resolution, reply.value.toString());
        });
    switch (family()) {
    case Family::extensionUnit:
        readCameraModes();
        break;
    case Family::standardGroup1:
    case Family::standardGroup2:
        view.showUnavailable(Setting::cameraMode);
        break;
    case Family::other:
        view.showUnavailable(Setting::cameraMode);
        view.showUnavailable(Setting::powerLineFrequency);
        break;
    }
    // Exposure is in log-seconds outside the extension-unit family: finer steps than whole seconds.
    if (family() != Family::extensionUnit)
        view.showStepsPerUnit(Setting::exposure, 10000);
    readRanges();
}

// Clearing m_open keeps a ranges reply still under way from starting the poll after the panel has
// closed; stopPoll() makes a poll reply still under way be ignored.
void USBCameraSettings::close()
{
    m_open = false;
    stopPoll();
}

void USBCameraSettings::readCameraModes()
{
    m_player->askCamera(
        m_owner,
        [](USBDeviceControl& camera) {
            // Declared outside the try, so a profile that cannot be read ends the list early but
            // keeps the modes of the profiles read before it.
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
        [this, alive = std::weak_ptr<int>(m_alive)](const USBRequestQueue::Reply& reply) {
            View* shown = alive.expired() ? nullptr : this->view();
            if (!shown)
                return;
            m_cameraModes = reply.value.toStringList();
            shown->showChoices(Setting::cameraMode, m_cameraModes);
        });
}

// Collects slider ranges and defaults into one map under separate keys. A failing request ends the
// collection but keeps what is already in the map, and the reply skips the missing keys, so one
// unreadable control does not empty the others. The reply also starts the poll, which makes this
// the last step of opening.
void USBCameraSettings::readRanges()
{
    const Family cameraFamily = family();
    m_player->askCamera(
        m_owner,
        [cameraFamily](USBDeviceControl& camera) {
            QVariantMap values;
            try {
                if (cameraFamily == Family::extensionUnit) {
                    const std::pair<quint32, const char*> queries[] = {
                        {0x47, "Brightness"}, {0x48, "Contrast"}, {0x4A, "Exposure"}};
                    for (const auto& [command, name] : queries) {
                        // A reply of 00 0A 64 gives the range 10 to 100; one shorter than three
                        // bytes leaves the slider's range as it was.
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
                        // Half a range is of no use to a slider, so both ends must have been
                        // readable.
                        if (minimum && maximum)
                            values.insert(type, rangeOf(*minimum, *maximum));
                    }
                    const QString exposure = QStringLiteral("Exposure");
                    const auto maximum = UVCSettingScale::exposureUnitsFromReplyBytes(
                        camera.getUVCSTDCommand(UVCRequest::kGetMax, exposure));
                    const auto minimum = UVCSettingScale::exposureUnitsFromReplyBytes(
                        camera.getUVCSTDCommand(UVCRequest::kGetMin, exposure));
                    if (minimum && maximum) {
                        double low = UVCSettingScale::logSecondsFromUnits(*minimum);
                        // In this family the lower end is moved to the nearest whole log-second,
                        // -3.7 to -4 for example; the upper end stays exact.
                        if (cameraFamily == Family::standardGroup1)
                            low = std::round(low);
                        values.insert(exposure, rangeOf(low, UVCSettingScale::logSecondsFromUnits(*maximum)));
                    }
                }
                // Read for every family, after the ranges. An empty reply inserts no key, and the
                // global default then keeps its earlier value.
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
        [this, alive = std::weak_ptr<int>(m_alive)](const USBRequestQueue::Reply& reply) {
            View* shown = alive.expired() ? nullptr : this->view();
            if (!shown)
                return;
            const QVariantMap values = reply.value.toMap();
            const std::pair<const char*, Setting> sliders[] = {
                {"Brightness", Setting::brightness}, {"Contrast", Setting::contrast}, {"Exposure", Setting::exposure}};
            for (const auto& [name, setting] : sliders) {
                // A missing key gives an empty list here, which the size check turns into no
                // change.
                const QVariantList range = values.value(QLatin1String(name)).toList();
                if (range.size() == 2)
                    shown->showRange(setting, range.at(0).toDouble(), range.at(1).toDouble());
            }
            // The player applies the same defaults when it takes the camera's automatic settings.
            if (values.contains(QStringLiteral("defaultBrightness")))
                GlobalVariables::usbDefaultBrightness() = values.value(QStringLiteral("defaultBrightness")).toInt();
            if (values.contains(QStringLiteral("defaultContrast")))
                GlobalVariables::usbDefaultContrast() = values.value(QStringLiteral("defaultContrast")).toInt();
            // The panel may have closed while the ranges were being read. If it is still open, the
            // first refresh is asked at once, because the timer alone would leave the controls
            // without values for one interval.
            if (!m_open)
                return;
            refresh();
            m_pollTimer.start();
        });
}

// One poll: asks the camera for what it must be asked for, then shows it together with the stored
// status block. In the extension-unit family the mode, the frequency and the manual flag come from
// that block, and brightness and contrast from requests; the other families get everything by
// request.
void USBCameraSettings::refresh()
{
    if (!control() || !view())
        return;
    const Family cameraFamily = family();
    const quint16 product = control()->deviceInfo.productId;
    const QByteArray block = Preferences::shared().dataForKey(QLatin1String(PreferenceKeys::kUsbUpdateInfo));
    // Extension-unit cameras are asked for exposure only when the block does not supply it for
    // this product. Without a usable block the reply returns before it shows exposure, so asking
    // would be wasted.
    const bool readExposure = cameraFamily != Family::extensionUnit
                              || (block.size() > 1 && !UVCSettingScale::exposureFromStatusBlock(product));
    // Copied now and compared when the reply comes; stopPoll() raises the member in between when
    // the user changes something.
    const int generation = m_pollGeneration;
    m_player->askCamera(
        m_owner,
        [cameraFamily, readExposure](USBDeviceControl& camera) {
            QVariantMap values;
            // Stored before the control reads, so that one of them throwing still leaves the
            // resolution list to show.
            values.insert(QStringLiteral("resolutions"), UVCUtils::shared().supportedResolutions(&camera));
            try {
                for (const QString& type : {QStringLiteral("Brightness"), QStringLiteral("Contrast")}) {
                    if (const auto value =
                            UVCSettingScale::int16FromReplyBytes(camera.getUVCSTDCommand(UVCRequest::kGetCur, type)))
                        values.insert(type, *value);
                }
                if (readExposure) {
                    const QByteArray exposure = camera.getCommand(QStringLiteral("Exposure"));
                    // The two kinds of reply differ in unit: one unsigned byte is used as it
                    // stands here, while the other families send exposure units that are converted
                    // to the slider's log-seconds.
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
        [this, alive = std::weak_ptr<int>(m_alive), generation, block, cameraFamily,
         product](const USBRequestQueue::Reply& reply) {
            View* shown = alive.expired() ? nullptr : this->view();
            // A change made since this poll was asked wins over what the poll read before it.
            if (!shown || generation != m_pollGeneration)
                return;
            const QVariantMap values = reply.value.toMap();
            m_resolutions = values.value(QStringLiteral("resolutions")).toStringList();
            shown->showChoices(Setting::resolution, m_resolutions);
            if (values.contains(QStringLiteral("Brightness")))
                shown->showValue(Setting::brightness, values.value(QStringLiteral("Brightness")).toInt());
            if (values.contains(QStringLiteral("Contrast")))
                shown->showValue(Setting::contrast, values.value(QStringLiteral("Contrast")).toInt());
            if (cameraFamily == Family::extensionUnit) {
                // Blocks of zero or one byte end here, which is why byteAt(1) can be dereferenced
                // below without a test. The later offsets are tested one by one, as a short block
                // may lack them.
                if (block.size() <= 1)
                    return;
                const auto byteAt = [&block](int index) -> std::optional<int> {
                    return index < block.size() ? std::optional<int>(quint8(block.at(index))) : std::nullopt;
                };
                if (const auto mode = byteAt(37))
                    shown->showChoice(Setting::cameraMode, UVCUtils::shared().cameraModeName(*mode));
                if (const auto frequency = byteAt(42))
                    shown->showChoice(Setting::powerLineFrequency,
                                      *frequency == 2 ? QStringLiteral("60 Hz") : QStringLiteral("50 Hz"));
                // Taken back from the view, so choose() compares a new choice with what the panel
                // really shows.
                m_currentCameraMode = shown->shownChoice(Setting::cameraMode);
                // The offsets in this block are one higher than those in
                // CameraSettingsReplies::status(): the manual bit is in byte 1, not 0, and
                // exposure in byte 15, not 14. The two must not be mixed.
                const bool manual = (*byteAt(1) & 0x02) != 0;
                // toManual() reads this flag later to decide whether manual exposure has to be set
                // again.
                Preferences::shared().setValue(QLatin1String(kExposureManualByHuman), manual);
                shown->showExposureAuto(!manual);
                if (UVCSettingScale::exposureFromStatusBlock(product)) {
                    if (const auto exposure = byteAt(15))
                        shown->showValue(Setting::exposure, *exposure);
                } else if (values.contains(QStringLiteral("Exposure"))) {
                    shown->showValue(Setting::exposure, values.value(QStringLiteral("Exposure")).toDouble());
                }
                return;
            }
            if (values.contains(QStringLiteral("Exposure")))
                shown->showValue(Setting::exposure, values.value(QStringLiteral("Exposure")).toDouble());
            if (values.contains(QStringLiteral("Frequency")))
                shown->showChoice(Setting::powerLineFrequency, values.value(QStringLiteral("Frequency")).toInt() == 2
                                                                   ? QStringLiteral("60 Hz")
                                                                   : QStringLiteral("50 Hz"));
        });
}

// Stopping the timer does not recall a poll already asked. Raising the generation makes its reply
// ignored, so an old reading cannot move a slider back after the user has changed it.
void USBCameraSettings::stopPoll()
{
    m_pollTimer.stop();
    ++m_pollGeneration;
}

// Starts a full new interval and asks nothing at once, so the next reading comes one interval
// after the change.
void USBCameraSettings::restartPoll()
{
    m_pollTimer.start();
}

// Nothing is reported back to the caller, and without a player the request is dropped.
void USBCameraSettings::write(std::function<void(USBDeviceControl&)> request)
{
    if (m_player)
        m_player->sendToCamera(std::move(request));
}

void USBCameraSettings::setExposureAuto(bool automatic)
{
    if (family() == Family::extensionUnit)
        write([automatic](USBDeviceControl& camera) { camera.setExposureAuto(automatic); });
    else
        write([automatic](USBDeviceControl& camera) { camera.setExposureAutoUVCSTD(automatic); });
}

// Turns a slider value into the family's units and queues it, with the poll held off meanwhile.
// Settings without a slider leave the request empty, so for them only the poll's interval starts
// again.
void USBCameraSettings::setValue(Setting setting, double value)
{
    stopPoll();
    std::function<void(USBDeviceControl&)> request;
    switch (setting) {
    case Setting::exposure:
        if (family() == Family::extensionUnit) {
            // Cut toward zero, not rounded: 12.9 is written as 12 and -0.5 as 0.
            const qint64 written = whole(value);
            request = [written](USBDeviceControl& camera) { camera.setExposure(written); };
        } else {
            // The reverse of the conversion refresh() applies, so what is written here is read
            // back on the same log-second scale.
            const qint64 units = UVCSettingScale::unitsFromLogSeconds(value);
            request = [units](USBDeviceControl& camera) { camera.setCommand(QStringLiteral("Exposure"), units); };
        }
        break;
    case Setting::contrast:
    case Setting::brightness: {
        const qint64 written = whole(value);
        const QString type = setting == Setting::brightness ? QStringLiteral("Brightness") : QStringLiteral("Contrast");
        request = [type, written](USBDeviceControl& camera) { camera.setCommand(type, written); };
        break;
    }
    default:
        break;
    }
    if (request) {
        // Only while the camera is still attached: a write to a pulled camera would wait out its time-out.
        write([id = uniqueID(), request](USBDeviceControl& camera) {
            if (deviceAttached(id))
                request(camera);
        });
    }
    restartPoll();
}

// Puts the control on the camera's default and writes that. Anything other than brightness is
// handled as contrast, so callers must pass one of these two. Without a view nothing is written.
void USBCameraSettings::setAutomatic(Setting setting)
{
    View* shown = view();
    if (!shown)
        return;
    const bool brightness = setting == Setting::brightness;
    shown->aboutToWrite(setting);
    shown->showValue(setting, brightness ? GlobalVariables::usbDefaultBrightness()
                                         : GlobalVariables::usbDefaultContrast());
    // The written value is the one the view reports after showing the default, so camera and
    // slider agree even if the view holds it differently.
    const qint64 value = whole(shown->shownValue(setting));
    const QString type = brightness ? QStringLiteral("Brightness") : QStringLiteral("Contrast");
    write([type, value](USBDeviceControl& camera) { camera.setCommand(type, value); });
}

// Only exposure has an automatic mode to switch in the camera. For the other sliders, on means
// writing the default once, and off writes nothing and leaves the present value.
void USBCameraSettings::setAuto(Setting setting, bool on)
{
    stopPoll();
    if (setting == Setting::exposure) {
        Preferences::shared().setValue(QLatin1String(kExposureManualByHuman), !on);
        setExposureAuto(on);
    } else if (on) {
        setAutomatic(setting);
    }
    restartPoll();
}

// Sets brightness and contrast to their defaults and switches exposure to automatic. The exposure
// request goes out even when there is no view, unlike the other two.
void USBCameraSettings::toAutomatic()
{
    setAutomatic(Setting::brightness);
    setAutomatic(Setting::contrast);
    if (View* shown = view())
        shown->showValue(Setting::exposure, 0);
    setExposureAuto(true);
}

// Brings back the exposure mode the user last had, from a different preference for each kind of
// camera. Extension-unit cameras are written to only if manual was stored. The others are set to
// manual unless automatic was stored, and in that case only the view is updated.
void USBCameraSettings::toManual()
{
    stopPoll();
    View* shown = view();
    Preferences& preferences = Preferences::shared();
    if (family() == Family::extensionUnit) {
        if (preferences.storedBoolean(QLatin1String(kExposureManualByHuman)) == true) {
            setExposureAuto(false);
            if (shown)
                shown->showExposureAuto(false);
        }
    } else if (preferences.storedBoolean(QLatin1String(PreferenceKeys::kExposureAutoState)) == true) {
        if (shown)
            shown->showExposureAuto(true);
    } else {
        setExposureAuto(false);
        if (shown)
            shown->showExposureAuto(false);
    }
    restartPoll();
}

void USBCameraSettings::choose(Setting setting, const QString& text)
{
    View* shown = view();
    switch (setting) {
    case Setting::resolution: {
        const QStringList size = text.split(QLatin1Char('X'));
        // The text must have the form "1920X1080" with a capital X; a small x leaves one part and
        // the choice is ignored, as is the size chosen last.
        if (size.size() != 2 || m_currentResolution == text)
            return;
        // The live window restarts the tile's capture, which opens the camera at the size stored for its model.
        Preferences& preferences = Preferences::shared();
        // Must come before pictureRestarts(): the capture reopens at the stored size and would
        // otherwise come back with the old one.
        preferences.setValue(PreferenceKeys::resolutionKey(modelName()), text);
        preferences.synchronize();
        m_currentResolution = text;
        if (shown)
            shown->pictureRestarts(View::Reopen::resolution);
        return;
    }
    case Setting::cameraMode:
        stopPoll();
        // No change, or a camera without modes: the poll stopped just above has to be started
        // again. After a real change it stays stopped here, since the camera is about to leave and
        // return.
        if (m_currentCameraMode == text || family() != Family::extensionUnit) {
            restartPoll();
            return;
        }
        write([text](USBDeviceControl& camera) { camera.setCameraMode(text); });
        m_currentCameraMode = text;
        // The camera re-enumerates with its new mode.
        if (shown)
            shown->pictureRestarts(View::Reopen::cameraMode);
        return;
    case Setting::powerLineFrequency: {
        stopPoll();
        // The numbers match what refresh() reads back, where 2 is shown as "60 Hz". Any text other
        // than "50 Hz" is written as 2.
        const int value = text == QLatin1String("50 Hz") ? 1 : 2;
        Preferences::shared().setValue(PreferenceKeys::frequencyKey(modelName()), value);
        // Sent at once as well as stored under the model's key, so the running picture changes
        // without being reopened.
        write([value](USBDeviceControl& camera) { camera.setCommand(QStringLiteral("Frequency"), value); });
        restartPoll();
        return;
    }
    default:
        return;
    }
}

// The resolution is the one last picked through choose() since opening, not one read from the
// camera, so it is empty until the user picks. The mode also follows the poll.
std::optional<QString> USBCameraSettings::currentChoice(Setting setting) const
{
    switch (setting) {
    case Setting::resolution: return m_currentResolution;
    case Setting::cameraMode: return m_currentCameraMode;
    default: return std::nullopt;
    }
}

// The lists come from the latest replies and are empty between open() and the first of them.
QStringList USBCameraSettings::choices(Setting setting) const
{
    switch (setting) {
    case Setting::resolution: return m_resolutions;
    case Setting::cameraMode: return m_cameraModes;
    default: return {};
    }
}

// The flag lives on the camera's control object and no request is sent for it. Without a camera it
// reads as false, and setting it has no effect.
bool USBCameraSettings::isMirrored() const
{
    return control() && control()->isCameraMirror;
}

void USBCameraSettings::setMirrored(bool mirrored)
{
    if (USBDeviceControl* camera = control())
        camera->isCameraMirror = mirrored;
}
