// The panel's view, its lifecycle, what the camera's settings part tells it, and what it keeps for Cancel.
#include "CameraSettingVC.h"

#include "CameraSettingVCDelegate.h"
#include "SettingSlider.h"
#include "ToggleSwitch.h"

#include "camera/live/LiveCamera.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/VideoCaptureSource.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/CameraDirectory.h"
#include "core/LiveSession.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "display/SplitView.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"
#include "widgets/Alert.h"
#include "widgets/ComboBoxExtensions.h"
#include "widgets/DialogLook.h"
#include "widgets/IconTable.h"
#include "widgets/WidgetStyle.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int kPanelWidth = 340;

QLabel* headerLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(WidgetStyle::font(14, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetStyle::primaryColor().name()));
    return label;
}

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(WidgetStyle::font(13));
    label->setStyleSheet(QStringLiteral("color: #3c3c46;"));
    return label;
}
}

// Builds the controls before connecting the host's events, so a reply or a disconnection finds
// them in place. The camera is not looked up here; viewDidLoad() does that.
CameraSettingVC::CameraSettingVC(LiveToolHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("CameraSettingVC"));
    // Single shot: writePendingSliders() starts it again after each batch it wrote, so it stands
    // still when no slider moves.
    m_paceTimer.setSingleShot(true);
    m_paceTimer.setInterval(Timing::ms(kSliderPaceSeconds));
    connect(&m_paceTimer, &QTimer::timeout, this, &CameraSettingVC::writePendingSliders);
    buildView();
    connect(&host.events(), &LiveToolEvents::cameraReply, this, &CameraSettingVC::updateCameraSettings);
    connect(&host.events(), &LiveToolEvents::captureDeviceDisconnected, this,
            &CameraSettingVC::deviceWasDisconnected);
}

CameraSettingVC::~CameraSettingVC() = default;

// Creates the widgets and their connections with neutral contents; the values come later from
// viewDidLoad() and the camera's settings part. Object names are more than labels: the style sheet
// selects mainStackView by name and viewWillAppear() finds the scroll area by name.
void CameraSettingVC::buildView()
{
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedWidth(kPanelWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scrollView = new QScrollArea(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    scrollView->setWidgetResizable(true);
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scrollView);
    auto* mainStackView = new QWidget(scrollView);
    mainStackView->setObjectName(QStringLiteral("mainStackView"));
    mainStackView->setStyleSheet(QStringLiteral("#mainStackView { background: white; }"));
    scrollView->setWidget(mainStackView);
    auto* column = new QVBoxLayout(mainStackView);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);

    column->addWidget(headerLabel(tr("Camera"), mainStackView));
    m_cameraComboBox = new QLineEdit(mainStackView);
    m_cameraComboBox->setObjectName(QStringLiteral("cameraComboBox"));
    m_cameraComboBox->setReadOnly(true);
    DialogLook::applyField(m_cameraComboBox);
    column->addWidget(m_cameraComboBox);

    auto* autoView = new QWidget(mainStackView);
    autoView->setObjectName(QStringLiteral("autoView"));
    auto* autoRow = new QHBoxLayout(autoView);
    autoRow->setContentsMargins(0, 6, 0, 0);
    autoRow->addWidget(headerLabel(tr("Auto"), autoView));
    autoRow->addStretch();
    m_autoSwitchView = new ToggleSwitch(autoView);
    m_autoSwitchView->setObjectName(QStringLiteral("autoSwitchView"));
    autoRow->addWidget(m_autoSwitchView);
    column->addWidget(autoView);
    // The button over the switch: the action decides from the state before the click.
    connect(m_autoSwitchView, &ToggleSwitch::clicked, this, [this] {
        m_autoSwitchView->setChecked(!m_autoSwitchView->isChecked());
        autoSwitchBtnAction();
    });

    m_manualAdjustBtn = new QPushButton(tr("Manual adjustment"), mainStackView);
    m_manualAdjustBtn->setObjectName(QStringLiteral("manualAdjustBtn"));
    m_manualAdjustBtn->setFlat(true);
    m_manualAdjustBtn->setLayoutDirection(Qt::RightToLeft);
    m_manualAdjustBtn->setFont(WidgetStyle::font(13));
    m_manualAdjustBtn->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none; }")
                                         .arg(WidgetStyle::primaryColor().name()));
    column->addWidget(m_manualAdjustBtn);

    m_manualSettingsStackView = new QWidget(mainStackView);
    m_manualSettingsStackView->setObjectName(QStringLiteral("manualSettingsStackView"));
    auto* manual = new QVBoxLayout(m_manualSettingsStackView);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(8);
    // Both builders bind the tag into the connection, so the handlers can tell which row was used.
    const auto makeSlider = [this](const char* name, int tag) {
        auto* slider = new SettingSlider(m_manualSettingsStackView);
        slider->setObjectName(QLatin1String(name));
        slider->setProperty("tag", tag);
        // Every change the user makes reaches the camera: a drag at a steady pace and its last position on release,
        // a key, the wheel or a click on the groove at once.
        connect(slider, &SettingSlider::edited, this, [this, tag] { sliderEdited(tag); });
        // A release does not wait for the timer: what is still queued is written at once, so the
        // camera ends at the last position.
        connect(slider, &QSlider::sliderReleased, this, &CameraSettingVC::writePendingSliders);
        return slider;
    };
    const auto makeAuto = [this](const char* name, int tag) {
        auto* toggle = new ToggleSwitch(m_manualSettingsStackView);
        toggle->setObjectName(QLatin1String(name));
        toggle->setProperty("tag", tag);
        connect(toggle, &ToggleSwitch::clicked, this, [this, toggle, tag] {
            // The click has already flipped the toggle; flipping it back gives the action the
            // state before the click, as for the main switch.
            toggle->setChecked(!toggle->isChecked());
            camAutoSettingsButtonAction(tag);
        });
        return toggle;
    };
    m_brightnessSlider = makeSlider("brightnessSlider", brightnessTag);
    m_contrastSlider = makeSlider("contrastSlider", contrastTag);
    m_exposureSlider = makeSlider("exposureSlider", exposureTag);
    m_brightnessAutoView = makeAuto("brightnessAutoView", brightnessAutoTag);
    m_contrastAutoView = makeAuto("contrastAutoView", contrastAutoTag);
    m_exposureAutoView = makeAuto("exposureAutoView", exposureAutoTag);
    // The layout's ranges, kept until the camera tells its own.
    m_brightnessSlider->setSettingRange(0, 64);
    m_contrastSlider->setSettingRange(0, 32);
    m_exposureSlider->setSettingRange(0, 99);
    manual->addWidget(sliderRow(tr("Brightness"), m_brightnessSlider, m_brightnessAutoView));
    manual->addWidget(sliderRow(tr("Contrast"), m_contrastSlider, m_contrastAutoView));
    manual->addWidget(sliderRow(tr("Exposure"), m_exposureSlider, m_exposureAutoView));
    column->addWidget(m_manualSettingsStackView);

    m_resolutionCombobox = new QComboBox(mainStackView);
    m_resolutionCombobox->setObjectName(QStringLiteral("resolutionCombobox"));
    column->addWidget(settingRow(tr("Resolution"), m_resolutionCombobox));
    // textActivated fires for a choice by the user and not when code sets the index, so showing a
    // camera's value in a box does not send it back.
    connect(m_resolutionCombobox, &QComboBox::textActivated, this, &CameraSettingVC::resolutionChangeAction);

    m_mirrorCombobox = new QComboBox(mainStackView);
    m_mirrorCombobox->setObjectName(QStringLiteral("mirrorCombobox"));
    m_mirrorCombobox->addItems({tr("Off"), tr("On")});
    column->addWidget(settingRow(tr("Mirror"), m_mirrorCombobox));
    connect(m_mirrorCombobox, &QComboBox::textActivated, this, &CameraSettingVC::mirrorChangeAction);

    m_camermodeCombobox = new QComboBox(mainStackView);
    m_camermodeCombobox->setObjectName(QStringLiteral("camermodeCombobox"));
    column->addWidget(settingRow(tr("Camera Mode"), m_camermodeCombobox));
    connect(m_camermodeCombobox, &QComboBox::textActivated, this, &CameraSettingVC::cameraModeChangeAction);

    m_frequencyCombobox = new QComboBox(mainStackView);
    m_frequencyCombobox->setObjectName(QStringLiteral("frequencyCombobox"));
    m_frequencyCombobox->addItems({QStringLiteral("50 Hz"), QStringLiteral("60 Hz")});
    m_imagefrequencyComboboxView = settingRow(tr("Power Line Frequency"), m_frequencyCombobox);
    m_imagefrequencyComboboxView->setObjectName(QStringLiteral("imagefrequencyComboboxView"));
    column->addWidget(m_imagefrequencyComboboxView);
    connect(m_frequencyCombobox, &QComboBox::textActivated, this, &CameraSettingVC::frequencyChangeAction);
    column->addStretch();

    for (QComboBox* box : {m_resolutionCombobox, m_mirrorCombobox, m_camermodeCombobox, m_frequencyCombobox})
        applyTallerItems(box);
}

// The new row is created under the control's present parent and then takes the control over
// through its layout, so a control has to have its parent before it comes here.
QWidget* CameraSettingVC::settingRow(const QString& title, QWidget* control)
{
    auto* row = new QWidget(control->parentWidget());
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(captionLabel(title, row));
    layout->addWidget(control);
    return row;
}

QWidget* CameraSettingVC::sliderRow(const QString& title, SettingSlider* slider, ToggleSwitch* autoSwitch)
{
    auto* row = new QWidget(slider->parentWidget());
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(captionLabel(title, row));
    top->addStretch();
    top->addWidget(captionLabel(tr("Auto"), row));
    top->addWidget(autoSwitch);
    layout->addLayout(top);
    layout->addWidget(slider);
    return row;
}

// Ties the panel to the tile selected at this moment, and only once: later calls return at once,
// so a change of tile does not move an open panel to another camera. There are three outcomes: a
// camera with settings, a plain capture device with its controls disabled, or no camera and an
// empty name.
void CameraSettingVC::viewDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_autoSwitchView->setChecked(true);
    for (const char* key : {PreferenceKeys::kAutoSwitchState, PreferenceKeys::kBrightnessAutoState,
                            PreferenceKeys::kContrastAutoState, PreferenceKeys::kExposureAutoState,
                            kExposureManualByHuman}) {
        const QString name = QLatin1String(key);
        // The stored value is kept as an optional, so a key that was not set stays distinct from
        // false and revertChanges() can remove it again.
        m_openingSwitchStates.append({name, Preferences::shared().storedBoolean(name)});
    }
    SplitView* tile = m_host.selectedTile();
    m_camera = tile ? tile->liveCamera() : nullptr;
    m_settings = m_camera ? m_camera->settings() : nullptr;
    if (m_settings) {
        m_cameraComboBox->setText(m_camera->identity().name);
        m_settings->open(*this, *this);
        showAutoState(true);
    } else if (USBDevicePlayer* player = tile ? tile->usbCameraPlayer() : nullptr) {
        // A capture device without the maker's controls: its name, and nothing to change but the picture's mirror,
        // which the live window does not keep for such a device.
        m_plainDevice = true;
        m_cameraComboBox->setText(player->captureDevice() ? player->captureDevice()->localizedName() : QString());
        for (QWidget* control : std::initializer_list<QWidget*>{m_autoSwitchView, m_resolutionCombobox, m_mirrorCombobox,
                                                                m_camermodeCombobox, m_frequencyCombobox})
            control->setEnabled(false);
    } else {
        m_cameraComboBox->clear();
    }
    if (m_settings)
        m_isCameraMirror = m_settings->isMirrored();
    // Index 0 is "Off" and 1 is "On", the order buildView() added them in.
    m_mirrorCombobox->setCurrentIndex(m_isCameraMirror ? 1 : 0);
    showAutoState(true);
}

// Runs at each showing and brings back the stored switch states. An unset main state counts as
// automatic; a stored true leaves the panel as it stands; only a stored false goes on to the
// manual part.
void CameraSettingVC::viewWillAppear()
{
    const bool firstAppearance = !std::exchange(m_appeared, true);
    if (auto* scrollView = findChild<QScrollArea*>(QStringLiteral("scrollView")))
        scrollView->verticalScrollBar()->setValue(0);
    Preferences& preferences = Preferences::shared();
    const std::optional<bool> autoState =
        preferences.storedBoolean(QLatin1String(PreferenceKeys::kAutoSwitchState));
    if (!autoState) {
        m_autoSwitchView->setChecked(true);
        return;
    }
    if (*autoState || m_plainDevice)
        return;
    // The action decides from the switch, which viewDidLoad() and viewWillDisappear() leave on, so
    // this call acts like a click that leaves the auto state.
    autoSwitchBtnAction();
    // What opening in the manual state sends is where the camera starts from: nothing to put back on Cancel.
    if (firstAppearance)
        m_originals = {};
    const std::pair<const char*, std::pair<ToggleSwitch*, SettingSlider*>> toggles[] = {
        {PreferenceKeys::kBrightnessAutoState, {m_brightnessAutoView, m_brightnessSlider}},
        {PreferenceKeys::kContrastAutoState, {m_contrastAutoView, m_contrastSlider}},
        {PreferenceKeys::kExposureAutoState, {m_exposureAutoView, m_exposureSlider}}};
    for (const auto& [key, controls] : toggles) {
        if (const std::optional<bool> on = preferences.storedBoolean(QLatin1String(key)))
            setAutoToggle(controls.first, controls.second, *on);
    }
}

// Turns the switch on in the widget alone and leaves the stored preference, so the next
// viewWillAppear() still finds the user's choice and starts from the state its action expects.
void CameraSettingVC::viewWillDisappear()
{
    if (m_settings)
        m_settings->close();
    m_autoSwitchView->setChecked(true);
}

bool CameraSettingVC::isAutoState() const
{
    return m_autoSwitchView->isChecked();
}

bool CameraSettingVC::isPollActive() const
{
    return m_settings && m_settings->isPolling();
}

// Empty without a settings part; the three getters below answer the same way, with an empty value
// or list.
std::optional<QString> CameraSettingVC::currentResolution() const
{
    return m_settings ? m_settings->currentChoice(Setting::resolution) : std::nullopt;
}

std::optional<QString> CameraSettingVC::currentCameraMode() const
{
    return m_settings ? m_settings->currentChoice(Setting::cameraMode) : std::nullopt;
}

QStringList CameraSettingVC::cameraModes() const
{
    return m_settings ? m_settings->choices(Setting::cameraMode) : QStringList();
}

QStringList CameraSettingVC::resolutions() const
{
    return m_settings ? m_settings->choices(Setting::resolution) : QStringList();
}

// Shows the state without sending or storing it. The manual part is hidden and its button disabled
// in the auto state.
void CameraSettingVC::showAutoState(bool automatic)
{
    m_autoSwitchView->setChecked(automatic);
    m_manualAdjustBtn->setEnabled(!automatic);
    m_manualAdjustBtn->setVisible(!automatic);
    m_manualAdjustBtn->setIcon(IconTable::icon(automatic ? QStringLiteral("up-arrowGray")
                                                         : QStringLiteral("angle-arrow-down")));
    m_manualSettingsStackView->setVisible(!automatic);
}

// Keeps the pair consistent: a slider can be moved only while its own auto toggle is off.
void CameraSettingVC::setAutoToggle(ToggleSwitch* toggle, SettingSlider* slider, bool on)
{
    toggle->setChecked(on);
    slider->setEnabled(!on);
}

void CameraSettingVC::setBoxText(QComboBox* box, const QString& text)
{
    // Recorded before anything else, as rememberBox() later takes this text for Cancel.
    m_boxCameraText.insert(box, text);
    const int index = box->findText(text);
    if (index >= 0) {
        box->setCurrentIndex(index);
        return;
    }
    // A value the list does not hold (a camera mode "-", a resolution before the list arrived) is still shown.
    box->addItem(text);
    // With "50 Hz" and "60 Hz" in the box, "-" is not found, is added as the third entry and
    // selected at index 2.
    box->setCurrentIndex(box->count() - 1);
}

// Replaces the list without losing the shown text. clear() and addItems() both change the current
// entry, so signals are blocked and the text is selected again afterwards; a new list without it
// gets it as an extra last entry. If nothing was shown, the box stays on the first new item.
void CameraSettingVC::setBoxItems(QComboBox* box, const QStringList& items)
{
    const QString shown = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    if (!shown.isEmpty())
        setBoxText(box, shown);
    box->blockSignals(false);
}

void CameraSettingVC::startLoader()
{
    VLOG_DEBUG(QStringLiteral("Camera settings: the live picture restarts"));
    if (delegate)
        delegate->dismissFromCameraSettingsView();
}

// A release that reaches the panel writes the slider used last, m_sliderTag, once more; in the
// auto state applySlider() stops it.
void CameraSettingVC::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    applySlider();
}

void CameraSettingVC::sliderValueChanged(int tag)
{
    m_sliderTag = tag;
    applySlider();
}

void CameraSettingVC::applySlider()
{
    if (m_autoSwitchView->isChecked())
        return;
    writeSlider(m_sliderTag);
}

// Sends one slider's value after keeping the one to restore. settingOf() filters out tags that are
// not sliders, so sliderFor() cannot be null below. The model takes the whole number, while the
// camera's settings part gets the value as a double.
void CameraSettingVC::writeSlider(int tag)
{
    const std::optional<Setting> setting = settingOf(tag);
    if (!m_settings || !setting)
        return;
    rememberSlider(tag);
    const double value = sliderFor(tag)->settingValue();
    const int whole = sliderFor(tag)->integerValue();
    (tag == brightnessTag ? m_model.cameraBrightness : tag == contrastTag ? m_model.cameraContrast
                                                                          : m_model.cameraExposure) = whole;
    m_settings->setValue(*setting, value);
}

void CameraSettingVC::storeSwitchStates()
{
    Preferences& preferences = Preferences::shared();
    preferences.setValue(QLatin1String(PreferenceKeys::kAutoSwitchState), m_autoSwitchView->isChecked());
    preferences.setValue(QLatin1String(PreferenceKeys::kBrightnessAutoState), m_brightnessAutoView->isChecked());
    preferences.setValue(QLatin1String(PreferenceKeys::kContrastAutoState), m_contrastAutoView->isChecked());
    preferences.setValue(QLatin1String(PreferenceKeys::kExposureAutoState), m_exposureAutoView->isChecked());
}

void CameraSettingVC::mirrorChangeAction(const QString& text)
{
    // Only the first change records the old flag, so later changes do not overwrite what Cancel
    // goes back to.
    if (!m_originals.mirror)
        m_originals.mirror = m_isCameraMirror;
    m_isCameraMirror = !m_isCameraMirror;
    setBoxText(m_mirrorCombobox, text);
    // The live window copies the flag from the selected camera object to its tile's camera.
    const std::shared_ptr<QObject> selected = m_host.cameraDirectory().selectedCamera;
    // An empty selection makes both casts null, so the flag then stays with the panel and the
    // settings part.
    if (auto* camera = dynamic_cast<WiFiCamera*>(selected.get()))
        camera->isCameraMirror = m_isCameraMirror;
    else if (auto* control = dynamic_cast<USBDeviceControl*>(selected.get()))
        control->isCameraMirror = m_isCameraMirror;
    if (m_settings)
        m_settings->setMirrored(m_isCameraMirror);
    // Posted last, so a listener that reads the flag finds the new value.
    NotificationCenter::shared().post(QStringLiteral("isCameraMirror"));
}

SettingSlider* CameraSettingVC::sliderFor(int tag) const
{
    switch (tag) {
    case brightnessTag: return m_brightnessSlider;
    case contrastTag: return m_contrastSlider;
    case exposureTag: return m_exposureSlider;
    default: return nullptr;
    }
}

// Limits how often a drag reaches the camera. The first edit is written at once and starts the
// timer; later ones only queue their tag, once per slider, and the position is read when the timer
// fires. A drag over 10, 11 and 12 within one interval sends 10 and then 12.
void CameraSettingVC::sliderEdited(int tag)
{
    if (m_autoSwitchView->isChecked())
        return;
    if (!m_pendingSliders.contains(tag))
        m_pendingSliders.append(tag);
    if (!m_paceTimer.isActive())
        writePendingSliders();
}

void CameraSettingVC::writePendingSliders()
{
    // The queue is emptied before the writes, so an edit arriving during them is queued afresh
    // rather than lost.
    const QList<int> tags = std::exchange(m_pendingSliders, {});
    for (const int tag : tags)
        sliderValueChanged(tag);
    // The pause follows only a batch that held something; an empty one lets the timer stop, and
    // the next edit is again written at once.
    if (!tags.isEmpty())
        m_paceTimer.start();
}

// Keeps the value to restore, once: a known value of 20, moved to 35 and then 50, leaves 20.
// knownValue() is asked because settingValue() already is the user's new position. A tag that is
// not a slider selects the exposure field, but the null slider stops the assignment.
void CameraSettingVC::rememberSlider(int tag)
{
    std::optional<double>& original = tag == brightnessTag ? m_originals.brightness
                                      : tag == contrastTag ? m_originals.contrast
                                                           : m_originals.exposure;
    if (SettingSlider* slider = sliderFor(tag); slider && !original)
        original = slider->knownValue();
}

// Kept once, before the mode changes. With the main switch on and the exposure toggle off it
// records true.
void CameraSettingVC::rememberExposureMode()
{
    // In the auto state the camera chooses its exposure itself, whatever the hidden toggle shows.
    if (!m_originals.exposureAuto)
        m_originals.exposureAuto = m_autoSwitchView->isChecked() || m_exposureAutoView->isChecked();
}

// Has to run before the new choice goes through setBoxText(), which overwrites the text read here.
// original is the caller's field and is filled once.
void CameraSettingVC::rememberBox(QComboBox* box, std::optional<QString>& original)
{
    // A value the camera never told cannot be put back.
    if (!original && m_boxCameraText.contains(box))
        original = m_boxCameraText.value(box);
}

// Cancel: sends the remembered values back and restores the stored switch states. The timer and
// queue are cleared first, so no waiting drag position is written over a restored one. The
// remembered values are moved out before the writes, because the writes run through the same
// remembering code.
void CameraSettingVC::revertChanges()
{
    m_paceTimer.stop();
    m_pendingSliders.clear();
    const Originals originals = std::exchange(m_originals, {});
    if (m_settings) {
        const std::pair<int, std::optional<double>> sliders[] = {
            {brightnessTag, originals.brightness}, {contrastTag, originals.contrast}, {exposureTag, originals.exposure}};
        for (const auto& [tag, value] : sliders) {
            if (!value)
                continue;
            sliderFor(tag)->setSettingValue(*value);
            m_sliderTag = tag;
            // writeSlider() is called directly, as applySlider() would send nothing in the auto
            // state. It reads the slider, which is why the slider is set first.
            writeSlider(tag);
        }
        // The mode comes after the exposure value, so a camera that chose its exposure itself ends
        // in auto again.
        if (originals.exposureAuto) {
            setAutoToggle(m_exposureAutoView, m_exposureSlider, *originals.exposureAuto);
            m_settings->setExposureAuto(*originals.exposureAuto);
        }
        if (originals.frequency) {
            setBoxText(m_frequencyCombobox, *originals.frequency);
            // Setting the box does not trigger its signal, so the action is called by hand; the
            // camera mode below works the same way.
            frequencyChangeAction(*originals.frequency);
        }
        if (originals.cameraMode) {
            setBoxText(m_camermodeCombobox, *originals.cameraMode);
            cameraModeChangeAction(*originals.cameraMode);
        }
    }
    // mirrorChangeAction() flips the flag, so it runs only when the flag differs: remembered true
    // and now false picks item 1, "On", and flips to true.
    if (originals.mirror && *originals.mirror != m_isCameraMirror)
        mirrorChangeAction(m_mirrorCombobox->itemText(*originals.mirror ? 1 : 0));
    Preferences& preferences = Preferences::shared();
    // Done after the camera writes so that the opening states have the last word. An empty value
    // removes the key, and viewWillAppear() sees it as unset again.
    for (const auto& [key, value] : std::as_const(m_openingSwitchStates)) {
        if (value)
            preferences.setValue(key, *value);
        else
            preferences.removeObjectForKey(key);
    }
    // The writes above are the camera's own values again: nothing is left to put back.
    m_originals = {};
}

// Tags of the auto toggles have no setting here; the empty result makes writeSlider() do nothing.
std::optional<CameraSettings::Setting> CameraSettingVC::settingOf(int sliderTag)
{
    switch (sliderTag) {
    case brightnessTag: return Setting::brightness;
    case contrastTag: return Setting::contrast;
    case exposureTag: return Setting::exposure;
    default: return std::nullopt;
    }
}

// Null for settings shown in another way, such as the resolution; the show methods below then
// ignore the call.
SettingSlider* CameraSettingVC::sliderFor(Setting setting) const
{
    switch (setting) {
    case Setting::brightness: return m_brightnessSlider;
    case Setting::contrast: return m_contrastSlider;
    case Setting::exposure: return m_exposureSlider;
    default: return nullptr;
    }
}

// Null for the slider settings and for the bit rate, which this panel passes on instead of
// showing.
QComboBox* CameraSettingVC::boxFor(Setting setting) const
{
    switch (setting) {
    case Setting::resolution: return m_resolutionCombobox;
    case Setting::mirror: return m_mirrorCombobox;
    case Setting::cameraMode: return m_camermodeCombobox;
    case Setting::powerLineFrequency: return m_frequencyCombobox;
    default: return nullptr;
    }
}

void CameraSettingVC::updateCameraSettings(const QVariantMap& commandInfo)
{
    if (m_settings)
        m_settings->cameraReplied(commandInfo);
}

void CameraSettingVC::showRange(Setting setting, double minimum, double maximum)
{
    if (SettingSlider* slider = sliderFor(setting))
        slider->setSettingRange(minimum, maximum);
}

void CameraSettingVC::showValue(Setting setting, double value)
{
    if (SettingSlider* slider = sliderFor(setting))
        slider->setSettingValue(value);
}

double CameraSettingVC::shownValue(Setting setting) const
{
    const SettingSlider* slider = sliderFor(setting);
    return slider ? slider->settingValue() : 0;
}

QString CameraSettingVC::shownChoice(Setting setting) const
{
    const QComboBox* box = boxFor(setting);
    return box ? box->currentText() : QString();
}

void CameraSettingVC::showStepsPerUnit(Setting setting, int steps)
{
    if (SettingSlider* slider = sliderFor(setting))
        slider->setStepsPerUnit(steps);
}

void CameraSettingVC::showExposureAuto(bool automatic)
{
    setAutoToggle(m_exposureAutoView, m_exposureSlider, automatic);
}

void CameraSettingVC::showChoices(Setting setting, const QStringList& choices)
{
    if (QComboBox* box = boxFor(setting))
        setBoxItems(box, choices);
}

// setBoxText() also records the choice as the one Cancel can return to.
void CameraSettingVC::showChoice(Setting setting, const QString& choice)
{
    if (QComboBox* box = boxFor(setting))
        setBoxText(box, choice);
}

void CameraSettingVC::showUnavailable(Setting setting)
{
    if (QComboBox* box = boxFor(setting))
        box->setEnabled(false);
}

// Only dims and does not disable. Power line frequency dims its whole row with the caption, other
// settings just the box. Installing the new effect deletes the previous one, so repeated calls do
// not pile up.
void CameraSettingVC::showOffered(Setting setting, bool offered)
{
    QWidget* row = setting == Setting::powerLineFrequency ? m_imagefrequencyComboboxView : boxFor(setting);
    if (!row)
        return;
    auto* effect = new QGraphicsOpacityEffect(row);
    effect->setOpacity(offered ? 1.0 : 0.5);
    row->setGraphicsEffect(effect);
}

// Keeps the old value also for writes that do not come from writeSlider(). Where both run, the
// first one counts. Settings without a slider are ignored.
void CameraSettingVC::aboutToWrite(Setting setting)
{
    if (setting == Setting::brightness)
        rememberSlider(brightnessTag);
    else if (setting == Setting::contrast)
        rememberSlider(contrastTag);
    else if (setting == Setting::exposure)
        rememberSlider(exposureTag);
}

void CameraSettingVC::aboutToChangeExposureMode()
{
    rememberExposureMode();
}

// AdvancedVC reads this shared value when it opens and when it keeps the bit rate for its own
// Cancel.
void CameraSettingVC::bitRateReported(const QString& rate)
{
    m_host.cameraDirectory().currentBitRate = rate;
}

void CameraSettingVC::cameraNotConnected()
{
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Camera not connected"),
                              tr("No camera connected. Please check!!!"));
}

void CameraSettingVC::cameraLost()
{
    emit closeRequested();
}

// A Reopen value other than the two tested leaves both flags alone. The flags are set before
// startLoader() tells the delegate, so they hold when it acts.
void CameraSettingVC::pictureRestarts(Reopen reopened)
{
    // The live window restarts the tile's capture; a USB camera opened again at its new resolution, or leaving and
    // coming back with its new mode, must not close the window.
    if (reopened == Reopen::resolution)
        m_host.liveSession().isResolutionChanged = true;
    else if (reopened == Reopen::cameraMode)
        m_host.liveSession().isCameraModeChanging = true;
    startLoader();
}

void CameraSettingVC::deviceWasDisconnected(const QString& uniqueID)
{
    // A mode change makes the camera leave and come back; the panel is closed by the change itself.
    if (m_host.liveSession().isCameraModeChanging)
        return;
    // An empty id is refused first, since it would otherwise match a camera whose own name is
    // empty.
    if (m_camera && !uniqueID.isEmpty() && uniqueID == m_camera->identity().uniqueName)
        emit closeRequested();
}
