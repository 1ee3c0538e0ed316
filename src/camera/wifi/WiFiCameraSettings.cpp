/*
 * Fills a settings view from what the connection has cached, asks the camera for whatever is
 * missing and turns the user's changes into commands. Commands leave through sendOn(), which
 * builds the packet from m_words, so a method sets the field its command needs before sending.
 * Answers arrive later in cameraReplied(), which updates the view and, for several settings, the
 * cache that the next open() reads. Slider ranges live in CamConstants instead, shared by all
 * objects of this class. open() comes first: until then there is no view, and only a bit rate
 * choice can reach the camera.
 */
#include "WiFiCameraSettings.h"

#include "CamConstants.h"
#include "CamSocketConnection.h"
#include "WiFiCamera.h"

#include "camera/protocol/CameraSettingsReplies.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "core/Singleton.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
using Setting = CameraSettings::Setting;

// The range values a range reply sets, by the slider setting it belongs to.
struct RangeValues {
    // References, not copies: applyRangeReply() writes through them into CamConstants, and a later
    // open() finds the range there.
    int& minimum;
    int& maximum;
    int& middle;
};

// Settings other than brightness and contrast fall to the exposure values, so pass only the three
// slider settings.
RangeValues rangeValues(Setting setting)
{
    switch (setting) {
    case Setting::brightness:
        return {CamConstants::brightnessMinValue, CamConstants::brightnessMaxValue, CamConstants::brightnessRanges};
    case Setting::contrast:
        return {CamConstants::contrastMinValue, CamConstants::contrastMaxValue, CamConstants::contrastRanges};
    default:
        return {CamConstants::exposureMinValue, CamConstants::exposureMaxValue, CamConstants::exposureRanges};
    }
}

// The camera takes whole values; a slider's value is cut to its whole part.
int whole(double value)
{
    // Cuts toward zero, so 12.9 gives 12. The value must fit an int.
    return int(std::trunc(value));
}
}

WiFiCameraSettings::WiFiCameraSettings(WiFiCamera& camera) : m_camera(&camera) {}

bool WiFiCameraSettings::supports(Setting) const
{
    return true;
}

// Looks up the camera's present connection, whereas m_connection stays the one found by open().
// Null when the camera is gone, has no connection, or has one of another class.
CamSocketConnection* WiFiCameraSettings::connection() const
{
    return m_camera ? dynamic_cast<CamSocketConnection*>(m_camera->socketConnection()) : nullptr;
}

// m_view is a plain pointer and cannot tell when its target dies; the guarded m_owner answers for
// it. The view must therefore live at least as long as its owner.
CameraSettings::View* WiFiCameraSettings::view() const
{
    return m_owner ? m_view : nullptr;
}

void WiFiCameraSettings::open(View& view, QObject& owner)
{
    m_view = &view;
    m_owner = &owner;
    // What this opening learns from the camera starts empty; the connection keeps what the camera told before.
    m_resolutions.clear();
    m_resolutionTexts.clear();
    m_cameraModes.clear();
    m_currentResolution.reset();
    m_currentCameraMode.reset();
    m_connection = connection();
    // A connection object without a host is reported but does not end the opening: cached values
    // are still shown and missing ones requested.
    if (!m_connection || m_connection->socketConnectedHost().isEmpty())
        view.cameraNotConnected();
    // Starting ranges, so the sliders have limits before any reply; the loop below replaces those
    // that were already read.
    view.showRange(Setting::brightness, 1, 64);
    view.showRange(Setting::contrast, 1, 32);
    view.showRange(Setting::exposure, 0, 99);
    if (!m_connection)
        return;
    const CamSettingsCache& cache = m_connection->settingsCache();

    // An empty cache entry means not read yet, here and for the other lists and texts below.
    if (cache.connectedCamResolutions.isEmpty()) {
        send(QStringLiteral("GetResolutionList"));
    } else {
        m_resolutions = cache.connectedCamResolutions;
        showResolutionList();
    }
    if (cache.connectedCamModes.isEmpty()) {
        // Each profile's reply adds its modes to m_cameraModes, which was cleared above, so the
        // list grows as the three answers arrive.
        send(QStringLiteral("GetProfile1"));
        send(QStringLiteral("GetProfile2"));
        send(QStringLiteral("GetProfile3"));
    } else {
        m_cameraModes = cache.connectedCamModes;
        view.showChoices(Setting::cameraMode, m_cameraModes);
    }
    // A range whose maximum is below 2 was never read; the range replies ask for the next range themselves.
    for (const Setting setting : {Setting::brightness, Setting::contrast, Setting::exposure}) {
        // The chain starts at brightness whichever range is missing. If only exposure is unread,
        // GetBrightnessRange goes out, its reply triggers GetContrastRange, and that reply
        // triggers GetExposureRange.
        const RangeValues range = rangeValues(setting);
        if (range.maximum < 2)
            send(QStringLiteral("GetBrightnessRange"));
        else
            view.showRange(setting, range.minimum, range.maximum);
    }
    // A negative brightness marks the cached slider values as unread and decides for all three;
    // applyStatusBlock() stores them together.
    if (cache.connectedCamBrighness < 0) {
        // Two lifetimes are guarded: the timer is dropped if the owner dies first, and the weak
        // pointer stops the call if this object dies while the owner lives on.
        QTimer::singleShot(Timing::ms(1.0), &owner, [this, alive = std::weak_ptr<int>(m_alive)] {
            if (!alive.expired())
                send(QStringLiteral("GetBrightness"));
        });
    } else {
        view.showValue(Setting::brightness, cache.connectedCamBrighness);
        view.showValue(Setting::contrast, cache.connectedCamContrast);
        view.showValue(Setting::exposure, cache.connectedCamExposure);
    }
    if (cache.connectedCamResolution.isEmpty()) {
        send(QStringLiteral("GetResolution"));
    } else {
        view.showChoice(Setting::resolution, cache.connectedCamResolution);
        // Remembered so that choose() can recognise the resolution in use and not send it again.
        m_currentResolution = cache.connectedCamResolution;
    }
    if (cache.connectedCamPreviewMode.isEmpty()) {
        send(QStringLiteral("GetCameraMode"));
    } else {
        view.showChoice(Setting::cameraMode, cache.connectedCamPreviewMode);
        m_currentCameraMode = cache.connectedCamPreviewMode;
    }
    if (cache.connectedCamImageFreq.isEmpty())
        send(QStringLiteral("GetCamFreq"));
    else
        view.showChoice(Setting::powerLineFrequency, cache.connectedCamImageFreq);
    if (cache.connectedCamBitRate.isEmpty())
        send(QStringLiteral("GetBitRate"));
}

// Leaves view, owner and connection in place; view() turns null when the owner is destroyed, not
// through this call.
void WiFiCameraSettings::close() {}

void WiFiCameraSettings::send(const QString& commandType, quint32 value)
{
    sendOn(m_connection, commandType, value);
}

// Both early returns come before the keep-alive is stopped. It starts again only after a write, so
// stopping it with nothing to send would leave it off.
void WiFiCameraSettings::sendOn(CamSocketConnection* link, const QString& commandType, quint32 value)
{
    if (!link)
        return;
    const CommandWords words = m_words.commandWords(commandType, value);
    if (words.isEmpty()) {
        VLOG_ERROR(QStringLiteral("Camera settings: no packet for ") + commandType);
        return;
    }
    // The keep-alive waits while a setting goes out; the connection starts it again after the write. The packet
    // goes as one write: a camera reads one packet per segment.
    link->stopAliveTimer();
    link->sendCommandWords(words);
}

// Replies are told apart by the exact text of their command code; an unknown or absent code
// matches no branch and is ignored. The check for a view also covers the apply methods below,
// which use view() without testing it. Once the owner is gone, replies no longer update the cache
// either.
void WiFiCameraSettings::cameraReplied(const QVariantMap& reply)
{
    using namespace CameraSettingsReplies;
    View* shown = view();
    if (!shown)
        return;
    const QString command = reply.value(QStringLiteral("Command")).toString();
    const QString value0 = reply.value(QStringLiteral("Value0")).toString();
    if (command == QLatin1String("80000400")) {
        if (!reply.contains(QStringLiteral("Value0")))
            return;
        send(QStringLiteral("SetBrightness"), quint32(CamUtils::converHexToDecFor(value0)));
    } else if (command == QLatin1String("80000411")) {
        applyStatusBlock(reply);
    } else if (command == QLatin1String("8000021c")) {
        VLOG_INFO(QStringLiteral("Resolution Apply Done."));
    } else if (command == QLatin1String("8000040f")) {
        // value(0) yields an empty string for an empty list, so a reply without a readable
        // resolution leaves the shown choice alone.
        const QString resolution = resolutionTexts(reply).value(0);
        if (!resolution.isEmpty())
            shown->showChoice(Setting::resolution, resolution);
    } else if (command == QLatin1String("80000405")) {
        shown->showChoice(Setting::cameraMode, cameraModeName(value0));
    } else if (command == QLatin1String("8000040d")) {
        shown->showChoice(Setting::powerLineFrequency, frequencyText(value0));
    } else if (command == QLatin1String("8000041b")) {
        shown->bitRateReported(bitRateText(value0));
    } else if (command == QLatin1String("80000410")) {
        updateResolutionList(reply);
    } else if (command == QLatin1String("80000412")) {
        applyRangeReply(reply, Setting::brightness);
        // Sent even when the range could not be read, so one bad reply does not cut off the ranges
        // after it.
        send(QStringLiteral("GetContrastRange"));
    } else if (command == QLatin1String("80000413")) {
        applyRangeReply(reply, Setting::contrast);
        send(QStringLiteral("GetExposureRange"));
    } else if (command == QLatin1String("80000415")) {
        applyRangeReply(reply, Setting::exposure);
    } else if (command == QLatin1String("80000416")) {
        // The profile number is written out because the codes have a gap: they end in 16, 17 and
        // 19.
        applyProfileReply(1, reply);
    } else if (command == QLatin1String("80000417")) {
        applyProfileReply(2, reply);
    } else if (command == QLatin1String("80000419")) {
        applyProfileReply(3, reply);
    }
}

void WiFiCameraSettings::applyStatusBlock(const QVariantMap& reply)
{
    // An unreadable block changes neither the view nor the cache.
    const std::optional<CameraSettingsReplies::Status> status = CameraSettingsReplies::status(reply);
    if (!status)
        return;
    View* shown = view();
    // The camera reports manual exposure while the view asks about automatic, hence the negation.
    shown->showExposureAuto(!status->exposureManual);
    shown->showValue(Setting::exposure, status->exposure);
    shown->showValue(Setting::brightness, status->brightness);
    shown->showValue(Setting::contrast, status->contrast);
    if (m_connection) {
        m_connection->keepExposure(status->exposure);
        m_connection->keepBrightness(status->brightness);
        m_connection->keepContrast(status->contrast);
    }
}

void WiFiCameraSettings::applyRangeReply(const QVariantMap& reply, Setting setting)
{
    const std::optional<CameraSettingsReplies::Range> range = CameraSettingsReplies::range(reply);
    if (!range)
        return;
    view()->showRange(setting, range->minimum, range->maximum);
    const RangeValues values = rangeValues(setting);
    values.minimum = range->minimum;
    values.maximum = range->maximum;
    // Half the maximum by whole-number division, without regard to the minimum: 1 to 64 gives 32,
    // 0 to 99 gives 49. setAutomatic() and toManual() use it as the automatic value.
    values.middle = range->maximum / 2;
}

void WiFiCameraSettings::applyProfileReply(int profile, const QVariantMap& reply)
{
    // Only the first four data bytes are read; a shorter reply passes on what it has.
    const QByteArray word = CameraSettingsReplies::dataBytes(reply).left(4);
    // Only the first profile's word is asked whether the power line frequency can be set.
    if (profile == 1)
        view()->showOffered(Setting::powerLineFrequency, CameraSettingsReplies::frequencySupported(word));
    // Merges into the modes gathered so far, dropping repeats. What is kept under this profile
    // number below is thus the merged list, not this profile's modes alone.
    m_cameraModes = CamUtils::uniqueStrings(m_cameraModes + CameraSettingsReplies::profileModes(profile, word));
    view()->showChoices(Setting::cameraMode, m_cameraModes);
    if (m_connection)
        m_connection->keepProfileModes(profile, m_cameraModes);
}

void WiFiCameraSettings::updateResolutionList(const QVariantMap& reply)
{
    const QStringList entries = CameraSettingsReplies::resolutionTexts(reply);
    if (m_connection) {
        m_connection->doFilterResolutionList(entries);
        // Taken back from the cache after filtering, so the view offers the connection's filtered
        // list and not the raw entries. Without a connection the earlier list stays.
        m_resolutions = m_connection->settingsCache().connectedCamResolutions;
    }
    showResolutionList();
}

void WiFiCameraSettings::showResolutionList()
{
    // Rebuilt from m_resolutions even when no view is there, so choices() returns the same texts
    // that choose() searches for.
    m_resolutionTexts.clear();
    for (const CamResModel& resolution : std::as_const(m_resolutions))
        m_resolutionTexts.append(resolution.cameraResValue);
    if (View* shown = view())
        shown->showChoices(Setting::resolution, m_resolutionTexts);
}

void WiFiCameraSettings::setValue(Setting setting, double value)
{
    switch (setting) {
    case Setting::exposure:
        if (View* shown = view())
            shown->aboutToChangeExposureMode();
        // The mode goes out before the value: moving the exposure slider first switches the camera
        // to manual, then sets the number.
        m_words.camExposureMode = QStringLiteral("Manual");
        send(QStringLiteral("SetExposureMode"));
        if (m_connection)
            m_connection->keepExposure(whole(value));
        // Converted to unsigned, so a negative value would wrap to a huge one; sliders must stay
        // at zero or above.
        send(QStringLiteral("SetExposureValue"), quint32(whole(value)));
        break;
    case Setting::contrast:
    case Setting::brightness: {
        const bool brightness = setting == Setting::brightness;
        // The same whole number is cached and sent: 40.7 is kept as 40 and written as 40, and a
        // later open() shows 40.
        const int written = whole(value);
        if (m_connection)
            brightness ? m_connection->keepBrightness(written) : m_connection->keepContrast(written);
        send(brightness ? QStringLiteral("SetBrightness") : QStringLiteral("SetContrast"), quint32(written));
        break;
    }
    default:
        break;
    }
}

void WiFiCameraSettings::setAutomatic(Setting setting)
{
    // Everything but brightness is treated as contrast here; setAuto() sends exposure another way.
    const bool brightness = setting == Setting::brightness;
    if (View* shown = view())
        shown->aboutToWrite(setting);
    // A Wi-Fi camera's automatic value is the middle of its range.
    const int value = brightness ? CamConstants::brightnessRanges : CamConstants::contrastRanges;
    if (View* shown = view())
        shown->showValue(setting, value);
    send(brightness ? QStringLiteral("SetBrightness") : QStringLiteral("SetContrast"), quint32(value));
}

void WiFiCameraSettings::setAuto(Setting setting, bool on)
{
    // Switching automatic off for brightness or contrast sends nothing, since their automatic is
    // just a written value that stays until the slider moves.
    if (setting == Setting::exposure)
        setExposureAuto(on);
    else if (on)
        setAutomatic(setting);
}

void WiFiCameraSettings::setExposureAuto(bool automatic)
{
    m_words.camExposureMode = automatic ? QStringLiteral("Auto") : QStringLiteral("Manual");
    send(QStringLiteral("SetExposureMode"));
}

void WiFiCameraSettings::toAutomatic()
{
    setAutomatic(Setting::brightness);
    setAutomatic(Setting::contrast);
    setExposureAuto(true);
}

void WiFiCameraSettings::toManual()
{
    View* shown = view();
    const std::optional<bool> exposureAuto =
        Preferences::shared().storedBoolean(QLatin1String(PreferenceKeys::kExposureAutoState));
    // The stored state can be true, false or absent, and an absent one equals neither. The mode
    // command at the end then goes out with whatever mode m_words last held.
    if (exposureAuto == true) {
        if (shown) {
            shown->aboutToWrite(Setting::exposure);
            shown->showExposureAuto(true);
        }
        m_words.camExposureMode = QStringLiteral("Auto");
        if (shown)
            shown->showValue(Setting::exposure, CamConstants::exposureRanges);
        // The middle exposure value is sent ahead of the Auto mode command that follows the
        // branches.
        send(QStringLiteral("SetExposureValue"), quint32(CamConstants::exposureRanges));
    } else if (exposureAuto == false) {
        if (shown)
            shown->showExposureAuto(false);
        m_words.camExposureMode = QStringLiteral("Manual");
    }
    send(QStringLiteral("SetExposureMode"));
}

void WiFiCameraSettings::choose(Setting setting, const QString& text)
{
    switch (setting) {
    case Setting::resolution: {
        if (m_connection)
            m_connection->keepResolution(text);
        m_words.camResolutionType = text;
        const auto entry = std::find_if(m_resolutions.cbegin(), m_resolutions.cend(),
                                        [&](const CamResModel& resolution) { return resolution.cameraResValue == text; });
        // Only a resolution of the camera's own list has an index the camera knows.
        if (entry == m_resolutions.cend())
            return;
        // The index belongs to the entry itself and is not its position in m_resolutions.
        m_words.camResolutionIndex = QString::number(entry->cameraResIndex);
        if (m_currentResolution == text)
            return;
        send(QStringLiteral("SetResolution"));
        if (View* shown = view())
            shown->pictureRestarts(View::Reopen::none);
        return;
    }
    case Setting::cameraMode: {
        // An unknown current mode equals no text, so the first choice is sent even when the camera
        // already uses that mode.
        if (m_currentCameraMode == text)
            return;
        m_words.camModeType = text;
        if (m_connection)
            m_connection->keepPreviewMode(text);
        send(QStringLiteral("SetCameraMode"));
        // The mode the camera has now: choosing the earlier one again must be sent too.
        m_currentCameraMode = text;
        // These models restart their stream on a mode change.
        const QString model = m_camera ? m_camera->model.value_or(QString()) : QString();
        // Matches part of the name in either letter case. An absent model becomes an empty string,
        // which contains neither name, so no restart is announced.
        if (model.contains(QLatin1String("Tk5W"), Qt::CaseInsensitive)
            || model.contains(QLatin1String("Tk4W"), Qt::CaseInsensitive)) {
            if (View* shown = view())
                shown->pictureRestarts(View::Reopen::none);
        }
        return;
    }
    // Sent on each choice, without comparing it to the frequency in use.
    case Setting::powerLineFrequency:
        m_words.imageFrequency = text;
        if (m_connection)
            m_connection->keepImageFreq(text);
        send(QStringLiteral("SetCamFreq"));
        return;
    case Setting::bitRate: {
        // Without a connected camera nothing is written.
        CamSocketConnection* link = connection();
        m_words.camBitRate = text;
        sendOn(link, QStringLiteral("SetBitRate"));
        // Reads the rate back after the write; the reply reaches the view through
        // bitRateReported(), so it shows the camera's own answer.
        sendOn(link, QStringLiteral("GetBitRate"));
        return;
    }
    default:
        return;
    }
}

// Only resolution and camera mode are tracked; the others, and a value not yet known, give no
// result.
std::optional<QString> WiFiCameraSettings::currentChoice(Setting setting) const
{
    switch (setting) {
    case Setting::resolution: return m_currentResolution;
    case Setting::cameraMode: return m_currentCameraMode;
    default: return std::nullopt;
    }
}

QStringList WiFiCameraSettings::choices(Setting setting) const
{
    switch (setting) {
    case Setting::resolution: return m_resolutionTexts;
    case Setting::cameraMode: return m_cameraModes;
    default: return {};
    }
}

// Mirroring is a flag on the camera object and is not asked of the device; with the camera gone it
// reads as false.
bool WiFiCameraSettings::isMirrored() const
{
    return m_camera && m_camera->isCameraMirror;
}

// Sends no command: only the flag changes, and without a camera the call has no effect.
void WiFiCameraSettings::setMirrored(bool mirrored)
{
    if (m_camera)
        m_camera->isCameraMirror = mirrored;
}
