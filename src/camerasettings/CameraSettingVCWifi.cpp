// The panel's exchange with a Wi-Fi camera: the queries on opening, the replies that fill the controls, and the
// command words of the user's changes.
#include "CameraSettingVC.h"

#include "CameraSettingsReplies.h"
#include "SettingSlider.h"
#include "ToggleSwitch.h"

#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/CameraDirectory.h"
#include "livehost/LiveToolHost.h"
#include "core/InterfaceFlags.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "widgets/Alert.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace {
// The range values a range reply sets, by the slider it belongs to.
struct RangeValues {
    // These refer to the CamConstants values themselves, so an assignment through them changes
    // what every later reader of CamConstants gets, after this panel is gone too.
    int& minimum;
    int& maximum;
    int& middle;
};

// Picks the three shared values for a slider. Every tag other than brightness and contrast gets
// the exposure values, so a new slider needs its own case here or its range would overwrite
// exposure's.
RangeValues rangeValues(int sliderTag)
{
    switch (sliderTag) {
    case CameraSettingVC::brightnessTag:
        return {CamConstants::brightnessMinValue, CamConstants::brightnessMaxValue, CamConstants::brightnessRanges};
    case CameraSettingVC::contrastTag:
        return {CamConstants::contrastMinValue, CamConstants::contrastMaxValue, CamConstants::contrastRanges};
    default:
        return {CamConstants::exposureMinValue, CamConstants::exposureMaxValue, CamConstants::exposureRanges};
    }
}
}

// Fills each control from the connection's cache where it has a value and queries the camera where
// it has none. The answers arrive later through updateCameraSettings, so a control without a
// cached value keeps its default until then.
void CameraSettingVC::openWiFi()
{
    // The cast gives null for a missing connection as well as for one of another type. The warning
    // below does not end the method: a null connection returns further down, while a connection
    // with an empty host name goes on to the queries.
    m_connection = dynamic_cast<CamSocketConnection*>(m_wifiCamera->socketConnection());
    if (!m_connection || m_connection->socketConnectedHost().isEmpty())
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Camera not connected"),
                                  tr("No camera connected. Please check!!!"));
    // Starting ranges, which hold until the camera's own are known. The loop below replaces them
    // at once for a range already read, and applyRangeReply does so when a reply comes.
    m_brightnessSlider->setSettingRange(1, 64);
    m_contrastSlider->setSettingRange(1, 32);
    m_exposureSlider->setSettingRange(0, 99);

    const QString name = m_wifiCamera->name.value_or(QString());
    if (!m_host.interfaceFlags().isOpenedFromFavourites)
        m_cameraArrays.append(name);
    m_cameraComboBox->setText(name);
    // Without a connection there is neither a cache to read nor a camera to ask, so the sliders
    // stay on their starting ranges and only the automatic state is shown.
    if (!m_connection) {
        showAutoState(true);
        return;
    }
    const CamSettingsCache& cache = m_connection->settingsCache();

    if (cache.connectedCamResolutions.isEmpty()) {
        sendCommand(QStringLiteral("GetResolutionList"));
    } else {
        m_arrCameraResolutions = cache.connectedCamResolutions;
        // The text list is rebuilt from empty, because appending to an earlier one would show each
        // resolution twice.
        m_resListOnly.clear();
        for (const CamResModel& resolution : std::as_const(m_arrCameraResolutions))
            m_resListOnly.append(resolution.cameraResValue);
        setBoxItems(m_resolutionCombobox, m_resListOnly);
    }
    // The modes come in three separate replies, and applyProfileReply merges each into the list.
    // One cached mode is enough to skip all three queries.
    if (cache.connectedCamModes.isEmpty()) {
        sendCommand(QStringLiteral("GetProfile1"));
        sendCommand(QStringLiteral("GetProfile2"));
        sendCommand(QStringLiteral("GetProfile3"));
    } else {
        m_arrCameraModes = cache.connectedCamModes;
        setBoxItems(m_camermodeCombobox, m_arrCameraModes);
    }
    // A range whose maximum is below 2 was never read; the range replies ask for the next range themselves.
    for (const int tag : {brightnessTag, contrastTag, exposureTag}) {
        const RangeValues range = rangeValues(tag);
        SettingSlider* slider =
            tag == brightnessTag ? m_brightnessSlider : (tag == contrastTag ? m_contrastSlider : m_exposureSlider);
        if (range.maximum < 2)
            sendCommand(QStringLiteral("GetBrightnessRange"));
        else
            slider->setSettingRange(range.minimum, range.maximum);
    }
    // A negative brightness means that nothing is cached, while 0 is a real value. Brightness
    // stands for contrast and exposure here: all three are taken from the cache or none is.
    if (cache.connectedCamBrighness < 0) {
        // The panel is the timer's context object, so the delayed query is dropped if the panel is
        // destroyed first.
        QTimer::singleShot(Timing::ms(1.0), this, [this] { sendCommand(QStringLiteral("GetBrightness")); });
    } else {
        m_brightnessSlider->setSettingValue(cache.connectedCamBrighness);
        m_contrastSlider->setSettingValue(cache.connectedCamContrast);
        m_exposureSlider->setSettingValue(cache.connectedCamExposure);
    }
    if (cache.connectedCamResolution.isEmpty()) {
        sendCommand(QStringLiteral("GetResolution"));
    } else {
        setBoxText(m_resolutionCombobox, cache.connectedCamResolution);
        // Reads the text back from the box, so the remembered resolution is the one on display,
        // even if the box did not take the cached text.
        m_currentResolution = m_resolutionCombobox->currentText();
    }
    if (cache.connectedCamPreviewMode.isEmpty()) {
        sendCommand(QStringLiteral("GetCameraMode"));
    } else {
        setBoxText(m_camermodeCombobox, cache.connectedCamPreviewMode);
        m_currentCameraMode = m_camermodeCombobox->currentText();
    }
    if (cache.connectedCamImageFreq.isEmpty())
        sendCommand(QStringLiteral("GetCamFreq"));
    else
        setBoxText(m_frequencyCombobox, cache.connectedCamImageFreq);
    if (cache.connectedCamBitRate.isEmpty())
        sendCommand(QStringLiteral("GetBitRate"));
    showAutoState(true);
}

// Turns a command name and value into packet words and sends them. Without a connection it does
// nothing, so callers need no check of their own. Some commands take their argument from
// elsewhere: SetExposureMode is sent without a value, after its callers have put the mode in
// m_camUtils.camExposureMode.
void CameraSettingVC::sendCommand(const QString& commandType, quint32 value)
{
    if (!m_connection)
        return;
    const CommandWords words = m_camUtils.commandWords(commandType, value);
    // An unknown name ends here, before the keep-alive is stopped. Stopping it first would leave
    // it off, as no write would follow to start it again.
    if (words.isEmpty()) {
        VLOG_ERROR(QStringLiteral("Camera settings: no packet for ") + commandType);
        return;
    }
    // The keep-alive waits while a setting goes out; the connection starts it again after the write. The packet
    // goes as one write: a camera reads one packet per segment.
    m_connection->stopAliveTimer();
    m_connection->sendCommandWords(words);
}

// Routes a camera reply by its command word. The comparison is case-sensitive, so the words must
// arrive with lower-case hex digits, and a word not listed changes nothing.
void CameraSettingVC::updateCameraSettings(const QVariantMap& commandInfo)
{
    using namespace CameraSettingsReplies;
    const QString command = commandInfo.value(QStringLiteral("Command")).toString();
    const QString value0 = commandInfo.value(QStringLiteral("Value0")).toString();
    if (command == QLatin1String("80000400")) {
        // Tests for the key rather than the text, since a missing value would read as an empty
        // string and its conversion would go out to the camera as a brightness.
        if (!commandInfo.contains(QStringLiteral("Value0")))
            return;
        m_model.cameraBrightness = int(CamUtils::converHexToDecFor(value0));
        sendCommand(QStringLiteral("SetBrightness"), quint32(m_model.cameraBrightness));
    } else if (command == QLatin1String("80000411")) {
        applyStatusBlock(commandInfo);
    } else if (command == QLatin1String("8000021c")) {
        VLOG_INFO(QStringLiteral("Resolution Apply Done."));
    } else if (command == QLatin1String("8000040f")) {
        // value(0) gives an empty string for an empty list, so a reply without a resolution leaves
        // the box as it is.
        const QString resolution = resolutionTexts(commandInfo).value(0);
        if (!resolution.isEmpty())
            setBoxText(m_resolutionCombobox, resolution);
    } else if (command == QLatin1String("80000405")) {
        setBoxText(m_camermodeCombobox, cameraModeName(value0));
    } else if (command == QLatin1String("8000040d")) {
        setBoxText(m_frequencyCombobox, frequencyText(value0));
    } else if (command == QLatin1String("8000041b")) {
        // The bit rate sets no control here. It goes to the camera directory.
        m_host.cameraDirectory().currentBitRate = bitRateText(value0);
    } else if (command == QLatin1String("80000410")) {
        updateCamResolutionsList(commandInfo);
    } else if (command == QLatin1String("80000412")) {
        // The range queries form a chain: the brightness reply asks for contrast, and the contrast
        // reply asks for exposure. The next query goes out even if this reply could not be read,
        // so one bad reply does not stop the rest.
        applyRangeReply(commandInfo, brightnessTag);
        sendCommand(QStringLiteral("GetContrastRange"));
    } else if (command == QLatin1String("80000413")) {
        applyRangeReply(commandInfo, contrastTag);
        sendCommand(QStringLiteral("GetExposureRange"));
    } else if (command == QLatin1String("80000415")) {
        applyRangeReply(commandInfo, exposureTag);
    } else if (command == QLatin1String("80000416")) {
        applyProfileReply(1, commandInfo);
    } else if (command == QLatin1String("80000417")) {
        applyProfileReply(2, commandInfo);
    } else if (command == QLatin1String("80000419")) {
        applyProfileReply(3, commandInfo);
    }
}

// Takes exposure, brightness and contrast from one reply and gives them to both the sliders and
// the connection. A reply that cannot be parsed changes none of them.
void CameraSettingVC::applyStatusBlock(const QVariantMap& reply)
{
    const std::optional<CameraSettingsReplies::Status> status = CameraSettingsReplies::status(reply);
    if (!status)
        return;
    // The reply tells whether exposure is manual and the toggle shows whether it is automatic,
    // hence the negation.
    setAutoToggle(m_exposureAutoView, m_exposureSlider, !status->exposureManual);
    m_exposureSlider->setSettingValue(status->exposure);
    m_brightnessSlider->setSettingValue(status->brightness);
    m_contrastSlider->setSettingValue(status->contrast);
    if (m_connection) {
        m_connection->keepExposure(status->exposure);
        m_connection->keepBrightness(status->brightness);
        m_connection->keepContrast(status->contrast);
    }
}

void CameraSettingVC::applyRangeReply(const QVariantMap& reply, int sliderTag)
{
    const std::optional<CameraSettingsReplies::Range> range = CameraSettingsReplies::range(reply);
    if (!range)
        return;
    SettingSlider* slider = sliderTag == brightnessTag ? m_brightnessSlider
                            : sliderTag == contrastTag ? m_contrastSlider
                                                       : m_exposureSlider;
    slider->setSettingRange(range->minimum, range->maximum);
    // The const covers only the struct, not the integers its references point to, so the
    // assignments below do change CamConstants. openWiFi reads these values at the next opening
    // and then skips the query.
    const RangeValues values = rangeValues(sliderTag);
    values.minimum = range->minimum;
    values.maximum = range->maximum;
    // Half the maximum, rounded down, whatever the minimum: 64 gives 32 and 99 gives 49.
    // wifiToManual uses the exposure one as the slider value for automatic mode.
    values.middle = range->maximum / 2;
}

void CameraSettingVC::applyProfileReply(int profile, const QVariantMap& reply)
{
    // Keeps the first four data bytes, or fewer if the reply is shorter.
    const QByteArray word = CameraSettingsReplies::dataBytes(reply).left(4);
    if (profile == 1) {
        auto* effect = new QGraphicsOpacityEffect(m_imagefrequencyComboboxView);
        effect->setOpacity(CameraSettingsReplies::frequencySupported(word) ? 1.0 : 0.5);
        // The view takes ownership of the effect and deletes the one it had, so repeated replies
        // do not pile up effects.
        m_imagefrequencyComboboxView->setGraphicsEffect(effect);
    }
    // Adds to the modes of earlier replies instead of replacing them, so the three profile replies
    // can come in any order. A mode named by two profiles is listed once.
    m_arrCameraModes = CamUtils::uniqueStrings(m_arrCameraModes + CameraSettingsReplies::profileModes(profile, word));
    setBoxItems(m_camermodeCombobox, m_arrCameraModes);
    if (!m_connection)
        return;
    // The connection gets the merged list so far, not just the modes of this profile.
    m_connection->keepProfileModes(profile, m_arrCameraModes);
}

void CameraSettingVC::updateCamResolutionsList(const QVariantMap& reply)
{
    const QStringList entries = CameraSettingsReplies::resolutionTexts(reply);
    // The connection filters the entries, and the result is read back from its cache. Without a
    // connection the entries go unused and the box is filled again from the list already held.
    if (m_connection) {
        m_connection->doFilterResolutionList(entries);
        m_arrCameraResolutions = m_connection->settingsCache().connectedCamResolutions;
    }
    m_resListOnly.clear();
    for (const CamResModel& resolution : std::as_const(m_arrCameraResolutions))
        m_resListOnly.append(resolution.cameraResValue);
    setBoxItems(m_resolutionCombobox, m_resListOnly);
}

// Sends the value of the slider named by m_sliderTag, which must be set before the call. The value
// also goes into the model and to the connection, so all three agree with what was sent.
void CameraSettingVC::applyWiFiSlider()
{
    rememberSlider(m_sliderTag);
    if (m_sliderTag == exposureTag)
        rememberExposureMode();
    switch (m_sliderTag) {
    case exposureTag:
        // Moving the exposure slider means manual exposure. The mode is set and sent before the
        // value.
        m_camUtils.camExposureMode = QStringLiteral("Manual");
        sendCommand(QStringLiteral("SetExposureMode"));
        m_model.cameraExposure = m_exposureSlider->integerValue();
        if (m_connection)
            m_connection->keepExposure(m_model.cameraExposure);
        sendCommand(QStringLiteral("SetExposureValue"), quint32(m_model.cameraExposure));
        break;
    case contrastTag:
    case brightnessTag: {
        const bool brightness = m_sliderTag == brightnessTag;
        const int value = (brightness ? m_brightnessSlider : m_contrastSlider)->integerValue();
        (brightness ? m_model.cameraBrightness : m_model.cameraContrast) = value;
        if (m_connection)
            brightness ? m_connection->keepBrightness(value) : m_connection->keepContrast(value);
        sendCommand(brightness ? QStringLiteral("SetBrightness") : QStringLiteral("SetContrast"), quint32(value));
        break;
    }
    default:
        break;
    }
}

// Follows the stored exposure preference, which has three states: automatic, manual or never
// stored. An empty optional equals neither true nor false, so with nothing stored both branches
// are skipped and the mode already in m_camUtils is sent.
void CameraSettingVC::wifiToManual()
{
    const std::optional<bool> exposureAuto =
        Preferences::shared().storedBoolean(QLatin1String(PreferenceKeys::kExposureAutoState));
    rememberExposureMode();
    if (exposureAuto == true) {
        rememberSlider(exposureTag);
        setAutoToggle(m_exposureAutoView, m_exposureSlider, true);
        m_camUtils.camExposureMode = QStringLiteral("Auto");
        // Automatic exposure shows and sends the middle value, for example 49 once the camera has
        // reported a maximum of 99.
        m_model.cameraExposure = CamConstants::exposureRanges;
        m_exposureSlider->setSettingValue(m_model.cameraExposure);
        sendCommand(QStringLiteral("SetExposureValue"), quint32(m_model.cameraExposure));
    } else if (exposureAuto == false) {
        setAutoToggle(m_exposureAutoView, m_exposureSlider, false);
        m_camUtils.camExposureMode = QStringLiteral("Manual");
    }
    sendCommand(QStringLiteral("SetExposureMode"));
}

// Brightness and contrast are each set to an automatic value, while for exposure only the mode is
// sent. The mode must be in m_camUtils before sendCommand builds the packet.
void CameraSettingVC::wifiToAuto()
{
    rememberExposureMode();
    setAutomaticValue(brightnessTag);
    setAutomaticValue(contrastTag);
    m_camUtils.camExposureMode = QStringLiteral("Auto");
    sendCommand(QStringLiteral("SetExposureMode"));
}
