/*
 * Shows one camera's details and lets the user change or delete them. The selected camera decides
 * the path: a USB camera is read through its request queue and its drop-downs write at once, while
 * a Wi-Fi camera is filled from the grid's lists, the stored record and the shared command
 * connection. For Wi-Fi, doneBtnAction starts a change and a timer, and the change ends in
 * updateCameraNameMessage, cameraChangeFailedWithReason or changeTimedOut. Both ways of closing
 * set m_dismissed first, so the delegate hears of the end once.
 */
#include "CameraInfoVC.h"

#include "ui_CameraInfoVC.h"

#include "GridEntry.h"

#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBRequestQueue.h"
#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/CameraDataProvider.h"
#include "camera/wifi/UUEncodeLogic.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/CameraDirectory.h"
#include "core/InterfaceFlags.h"
#include "core/MainThread.h"
#include "core/MyFormatter.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "store/CameraManagedObject.h"
#include "widgets/Alert.h"
#include "widgets/DialogLook.h"
#include "widgets/ViewStyleExtensions.h"
#include "CameraInfoVCDelegate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <iostream>

namespace {
constexpr int kNameMaxLength = 24;
constexpr int kPasscodeMaxLength = 8;
// In seconds; doneBtnAction converts it with Timing::ms when it starts the timer.
constexpr double kChangeTimeoutSeconds = 10.0;
// Compared as text with the reply's Command value. The comparison is case sensitive, so the e of
// the battery command has to arrive in lower case.
const QString kFirmwareCommand = QStringLiteral("80000010");
const QString kBatteryCommand = QStringLiteral("8000040e");

// Null when nothing is selected or the selection is not a USB camera, so callers use the result
// both as the device and as the test for USB.
std::shared_ptr<USBDeviceControl> usbCameraOf(const std::shared_ptr<QObject>& camera)
{
    return std::dynamic_pointer_cast<USBCameraEntry>(camera);
}

// Asks the camera on its request queue; the write's outcome reaches the log only.
void sendToUSBCamera(const std::shared_ptr<USBDeviceControl>& camera, std::function<void(USBDeviceControl&)> write)
{
    // The lambda holds its own shared pointer, so the camera stays alive until the queued write
    // has run, even if the selection changes or the dialog closes. A write has no result, hence
    // the empty QVariant.
    camera->requests().submit(nullptr, [camera, write = std::move(write)] {
        write(*camera);
        return QVariant();
    });
}

// Accepts bare digits only: "5a" passes, while an empty text and "0x5a" (because of the x) do not.
bool isHex(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return false;
    return true;
}

void postNotice(const char* name)
{
    NotificationCenter::shared().post(QString::fromLatin1(name));
}
}

CameraInfoVC::CameraInfoVC(CameraDirectory& cameras, InterfaceFlags& flags, QWidget* parent)
    : QWidget(parent)
    , camSocketConnection(CamSocketConnection::shared())
    , m_cameras(cameras)
    , m_flags(flags)
    , m_ui(std::make_unique<Ui::CameraInfoVC>())
{
    m_ui->setupUi(this);
    bgdView = m_ui->bgdView;
    scrollView = m_ui->scrollView;
    cameraInfoView = m_ui->cameraInfoView;
    cameraNameTitle = m_ui->cameraNameTitle;
    cameraNameText = m_ui->cameraNameText;
    modelNameText = m_ui->modelNameText;
    ipAddressText = m_ui->ipAddressText;
    ssidText = m_ui->ssidText;
    macAddressText = m_ui->macAddressText;
    firmwareVersionText = m_ui->firmwareVersionText;
    passwordTextField = m_ui->passwordTextField;
    doneBtn = m_ui->doneBtn;
    cancelBtn = m_ui->cancelBtn;
    deleteBtn = m_ui->deleteBtn;
    deleteCameraNameimageView = m_ui->deleteCameraNameimageView;
    bandWidthPopupbutton = m_ui->bandWidthPopupbutton;
    ipAddressPopupButton = m_ui->ipAddressPopupButton;
    passcodeStackView = m_ui->passcodeStackView;
    bandWidthStackView = m_ui->bandWidthStackView;
    ipAddressStackView = m_ui->ipAddressStackView;
    macAddressStackview = m_ui->macAddressStackview;
    wifiView = m_ui->wifiView;
    wiFiSSIDTitle = m_ui->wiFiSSIDTitle;

    // A child of the dialog, so a pending time-out cannot fire after the dialog is destroyed.
    m_changeTimeout = new QTimer(this);
    m_changeTimeout->setSingleShot(true);
    connect(m_changeTimeout, &QTimer::timeout, this, &CameraInfoVC::changeTimedOut);

    connect(doneBtn, &QPushButton::clicked, this, &CameraInfoVC::doneBtnAction);
    connect(cancelBtn, &QPushButton::clicked, this, &CameraInfoVC::cancelBtnAction);
    connect(deleteBtn, &QPushButton::clicked, this, &CameraInfoVC::deleteBtnAction);
    connect(deleteCameraNameimageView, &QToolButton::clicked, this, &CameraInfoVC::deleteCameranameIBaction);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so the values
    // showUSBValues puts in the drop-downs are not written back to the camera.
    connect(bandWidthPopupbutton, &QComboBox::activated, this, &CameraInfoVC::setBandwidthpopupButtonAction);
    connect(ipAddressPopupButton, &QComboBox::activated, this, &CameraInfoVC::setIPaddresspopupButtonAction);
    // textEdited is not emitted by setText, so a passcode loaded by showEvent or getDevicePasscode
    // does not count as an entry by the user.
    connect(passwordTextField, &QLineEdit::textEdited, this, [this] { m_passcodeEdited = true; });
    // Comes last because it fills the widgets through the pointers copied above.
    viewDidLoad();
}

CameraInfoVC::~CameraInfoVC()
{
    NotificationCenter::shared().removeObserver(this);
    // The connection is shared and is not owned by the dialog; without this it would keep a
    // delegate that no longer exists.
    camSocketConnection.releaseCamSocketConnectionDelegate(this);
}

// One string for the whole program, handed out by reference: deleteBtnAction writes it, and the
// value can still be read after the dialog has gone.
QString& CameraInfoVC::deletedCameraUdn()
{
    static QString udn;
    return udn;
}

// Kept as a plain QObject and cast when it is told of the dismissal; an object that does not
// implement CameraInfoVCDelegate is passed over silently.
void CameraInfoVC::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

void CameraInfoVC::viewDidLoad()
{
    m_flags.isConnectingProgress = false;
    m_flags.isDiscoveringProgress = false;
    m_flags.isVerifyingPasscodeProgress = false;

    applyLook();

    auto* formatter = new MyFormatter(passwordTextField);
    formatter->setMaxLength(kPasscodeMaxLength);
    passwordTextField->setValidator(formatter);
    cameraNameText->setMaxLength(kNameMaxLength);

    // Has to precede loadValues, which sends the firmware request for a Wi-Fi camera; the answer
    // arrives through this delegate.
    camSocketConnection.setCamSocketConnectionDelegate(this);
    loadValues();
    // The dialog is the connection's context object, so the signal is disconnected when the dialog
    // is destroyed.
    connect(&m_cameras, &CameraDirectory::captureDeviceRemoved, this,
            [this](quint16 productId, const QString&) { deviceWasDisconnected(productId); });
}

void CameraInfoVC::applyLook()
{
    // Shown as a dialog of its own: the card is the whole window, on white, with its rows in one column.
    setAttribute(Qt::WA_StyledBackground, true);
    // Relies on WA_StyledBackground set above: a QWidget subclass does not paint a style sheet
    // background without it.
    setStyleSheet(QStringLiteral("CameraInfoVC { background: white; }"));
    bgdView->setStyleSheet(QStringLiteral("#bgdView { background: white; border: none; }"));
    bgdView->layout()->setContentsMargins(0, 0, 0, 0);
    if (auto* area = qobject_cast<QScrollArea*>(scrollView)) {
        area->setFrameShape(QFrame::NoFrame);
        area->setStyleSheet(QStringLiteral("QScrollArea { background: white; border: none; }"));
    }
    cameraInfoView->setStyleSheet(QStringLiteral("#cameraInfoView { background: white; border: none; }"));
    cameraInfoView->layout()->setContentsMargins(32, 24, 32, 24);
    cameraInfoView->layout()->setSpacing(12);
    DialogLook::applyTitle(cameraNameTitle);
    // The title is a camera name, which can hold any characters; with the label's automatic
    // format, a name that looks like markup would be rendered as such.
    cameraNameTitle->setTextFormat(Qt::PlainText);
    cameraNameTitle->setAlignment(Qt::AlignHCenter);
    m_ui->subheaderView->setStyleSheet(QStringLiteral("#subheaderView { background: transparent; border: none; }"));
    m_ui->subheaderLabel->setAlignment(Qt::AlignHCenter);
    DialogLook::applyNote(m_ui->subheaderLabel);

    for (QLabel* caption : {m_ui->cameraNameViewLabel, m_ui->modelViewLabel, m_ui->ipAddressStackViewLabel,
                            wiFiSSIDTitle, m_ui->macAddressStackviewLabel, m_ui->firmwareViewLabel,
                            m_ui->bandWidthStackViewLabel, m_ui->passcodeStackViewLabel})
        DialogLook::applyCaption(caption);
    // Every row the same: caption, then a field of the full remaining width; the frames that held some fields
    // take no room of their own.
    for (QWidget* row : {m_ui->cameraNameView, m_ui->modelView, ipAddressStackView, wifiView, macAddressStackview,
                         m_ui->firmwareView, bandWidthStackView, passcodeStackView}) {
        // Drops the row's own style sheet so that it does not compete with the look applied to the
        // captions and fields below.
        row->setStyleSheet(QString());
        row->layout()->setContentsMargins(0, 0, 0, 0);
        row->layout()->setSpacing(14);
    }
    for (QFrame* holder : {m_ui->macAddresView, m_ui->enterPasscodeView}) {
        holder->setFrameShape(QFrame::NoFrame);
        holder->setStyleSheet(QString());
        holder->layout()->setContentsMargins(0, 0, 0, 0);
    }
    for (QLineEdit* field : {cameraNameText, modelNameText, ipAddressText, ssidText, macAddressText,
                             firmwareVersionText, passwordTextField})
        DialogLook::applyField(field);
    // The name's clear button sits inside its field, so the name field is as wide as the others.
    auto* inside = new QHBoxLayout(cameraNameText);
    inside->setContentsMargins(0, 0, 6, 0);
    // The stretch takes the free width and pushes the button to the right edge of the field.
    inside->addStretch();
    inside->addWidget(deleteCameraNameimageView);
    deleteCameraNameimageView->setAutoRaise(true);
    deleteCameraNameimageView->setCursor(Qt::PointingHandCursor);
    deleteCameraNameimageView->setStyleSheet(QStringLiteral("QToolButton { border: none; color: #6b6880; font-size: 16px; }"));
    // Keeps a long name from running under the clear button that lies over the right end of the
    // field.
    cameraNameText->setTextMargins(0, 0, 24, 0);

    DialogLook::applyPrimaryButton(doneBtn);
    DialogLook::applySecondaryButton(cancelBtn);
    DialogLook::applyDestructiveButton(deleteBtn);
    setMinimumWidth(560);
}

// A borrowed pointer; deviceInfo keeps the camera alive. Null for a USB camera, and also when the
// opened card's camera was found in no list, so callers test it.
WiFiCamera* CameraInfoVC::wifiDevice() const
{
    return deviceInfo.get();
}

void CameraInfoVC::loadValues()
{
    if (const auto usb = usbCameraOf(m_cameras.selectedCamera))
        loadUSBValues(usb);
    else
        loadWiFiValues();
}

// Shows what the device object already knows at once and queues the slower reads; showUSBValues
// completes the dialog when they return.
void CameraInfoVC::loadUSBValues(const std::shared_ptr<USBDeviceControl>& camera)
{
    cameraNameTitle->setText(camera->deviceInfo.name);
    for (QLineEdit* field : {ipAddressText, ssidText, macAddressText, firmwareVersionText, cameraNameText, modelNameText})
        field->setEnabled(false);
    for (QWidget* view : {static_cast<QWidget*>(deleteBtn), wifiView, static_cast<QWidget*>(wiFiSSIDTitle),
                          static_cast<QWidget*>(ipAddressText), macAddressStackview,
                          static_cast<QWidget*>(deleteCameraNameimageView), passcodeStackView})
        view->hide();
    // Stays hidden until the camera's answer reports a band setting.
    bandWidthStackView->hide();

    const quint16 productId = camera->deviceInfo.productId;
    // Both ends belong to the range: 0x0817 and 0x082F count as hotspot models, 0x0830 does not.
    // Other models are not asked for the hotspot values at all.
    const bool hotspot = productId >= 0x0817 && productId <= 0x082F;
    if (!hotspot)
        ipAddressStackView->hide();
    cameraNameText->setText(camera->deviceInfo.name);
    modelNameText->setText(camera->deviceInfo.modelName);

    // Runs on the request queue, so it captures the camera and a flag but touches no widget.
    // Whatever could not be read is left out of the map, and showUSBValues takes a missing key as
    // nothing to show.
    const auto read = [camera, hotspot] {
        QVariantMap values;
        if (hotspot) {
            try {
                const QByteArray profile = camera->getProfile3(QStringLiteral("Profile"));
                // The flags are in the second byte; a shorter profile counts as no flags. For
                // example, 0x14 has both 0x10 and 0x04 set, giving band and address, while 0x10
                // gives band alone.
                const quint8 flags = profile.size() > 1 ? quint8(profile.at(1)) : 0;
                const bool band = flags & 0x10;
                const bool address = flags & 0x04;
                values.insert(QStringLiteral("band"), band);
                values.insert(QStringLiteral("address"), address);
                if (band) {
                    const QByteArray frequency = camera->getCurrentHotspotFrequency();
                    values.insert(QStringLiteral("frequency"), frequency.size() > 1 ? quint8(frequency.at(1)) : 0);
                }
                if (band && address) {
                    const QByteArray ip = camera->getCurrentHotspotIP();
                    // -1 marks an answer too short to hold a tag; showUSBValues then leaves the
                    // drop-down's selection as it is.
                    values.insert(QStringLiteral("ipTag"), ip.size() > 1 ? quint8(ip.at(1)) : -1);
                }
            } catch (const DeviceError& error) {
                // Values inserted before the error stay in the map: if only the frequency read
                // fails, the band row still appears, without a selection from the camera.
                VLOG_ERROR(QStringLiteral("error getting bandWidth, reason: ") + QString::fromUtf8(error.what()));
            }
        }
        // A separate try, so a failed hotspot read does not cost the firmware version.
        try {
            values.insert(QStringLiteral("firmware"), camera->getFirmwareVersion());
        } catch (const DeviceError& error) {
            VLOG_ERROR(QStringLiteral("error getting firmware version, reason: ") + QString::fromUtf8(error.what()));
        }
        return QVariant(values);
    };
    camera->requests().submit(this, read, [this](const USBRequestQueue::Reply& reply) {
        if (!reply.answered())
            VLOG_ERROR(QStringLiteral("camera information: ") + reply.error);
        // Called after a failure too: an empty value converts to an empty map, which leaves the
        // dialog unchanged.
        showUSBValues(reply.value.toMap());
    });
}

void CameraInfoVC::showUSBValues(const QVariantMap& values)
{
    // The key is missing for models outside the hotspot range and when the profile read failed;
    // the rows then stay as loadUSBValues left them.
    if (values.contains(QStringLiteral("band"))) {
        const bool band = values.value(QStringLiteral("band")).toBool();
        const bool address = values.value(QStringLiteral("address")).toBool();
        if (band) {
            bandWidthStackView->show();
            if (values.contains(QStringLiteral("frequency"))) {
                const int selected = values.value(QStringLiteral("frequency")).toInt();
                VLOG_DEBUG(QStringLiteral("hotspotFrequency~~~~~~~~~~~~~~~~~~~~~~~~%1").arg(selected));
                // The value was read as an unsigned byte, so only the upper end needs a check.
                if (selected < bandWidthPopupbutton->count())
                    bandWidthPopupbutton->setCurrentIndex(selected);
            }
        }
        if (band && address) {
            ipAddressStackView->show();
            // Takes the place of the address text field, which loadUSBValues has hidden.
            ipAddressPopupButton->show();
            if (values.contains(QStringLiteral("ipTag"))) {
                const int tag = values.value(QStringLiteral("ipTag")).toInt();
                VLOG_DEBUG(QStringLiteral("currentAPmodeIPTag~~~~~~~~~~~~~~~~~~~~~~~~%1").arg(tag));
                if (tag >= 0 && tag <= 2)
                    ipAddressPopupButton->setCurrentIndex(tag);
            }
        } else {
            ipAddressStackView->hide();
        }
    }
    if (values.contains(QStringLiteral("firmware")))
        firmwareVersionText->setText(values.value(QStringLiteral("firmware")).toString());
}

void CameraInfoVC::loadWiFiValues()
{
    // Must run first: it creates camObject, which the next line dereferences to look up the stored
    // record.
    loadCameraObject();
    const std::optional<Camera> record = CameraManagedObject::shared().fetchTheCameraWithID(camObject->cameraUdn);
    // A camera without a stored record shows what the grid knows of it.
    const QString name = record ? record->name : camObject->cameraName;
    cameraNameTitle->setText(name);
    cameraNameText->setText(name);
    modelNameText->setText(record ? record->model : camObject->cameraModelName);
    ipAddressText->setText(record ? record->ipAddress : camObject->cameraIPAddress);
    ssidText->setText(m_cameras.wifiSSID);
    macAddressText->setText(record ? record->macAddress : camObject->cameraMacAddress);

    const CommandWords words = CamConstants::shared().fixedCommandWords(QStringLiteral("GetFirmwareVersion"));
    // Each word goes out as a command of its own, with the alive timer stopped before each one.
    for (quint32 word : words) {
        camSocketConnection.stopAliveTimer();
        camSocketConnection.sendCommandWords({word});
    }
    // The stored version fills the field until the camera answers;
    // updateCameraSettingsWithCommandInfo then overwrites it. A text that is already there is
    // kept.
    if (firmwareVersionText->text().isEmpty() && record)
        firmwareVersionText->setText(record->version);

    // Read-only rather than disabled as for USB, so the values can still be selected and copied.
    for (QLineEdit* field : {modelNameText, ipAddressText, ssidText, macAddressText, firmwareVersionText})
        field->setReadOnly(true);
    ipAddressPopupButton->hide();
    bandWidthStackView->hide();
    ipAddressText->show();
    wifiView->show();
    wiFiSSIDTitle->show();
    // The delete action is this dialog's only way to forget a camera, so it shows for Wi-Fi cameras.
    deleteBtn->show();
    cameraInfoName = name;
}

// Finds the camera of the opened card and copies its details to camObject. deviceInfo stays the
// live camera, while camObject is the dialog's own copy that a change edits and stores.
void CameraInfoVC::loadCameraObject()
{
    for (const QVariant& entry : m_cameras.arrDevices) {
        const auto camera = GridEntry::wifiCamera(entry);
        std::cout << "[INFO] ----- CAMERA: "
                  << (camera && camera->name ? camera->name->toStdString() : std::string("nil")) << '\n';
    }
    const QVariantList* list = &m_cameras.arrDevices;
    // The combined filters are tested before the single ones, so the list filtered by both wins
    // even if a single filter's flag is also set.
    if (m_flags.isFavouritesThenClassroom || m_flags.isClassroomThenFavourites)
        list = &m_cameras.filteredFavouriteCameras;
    else if (m_flags.isFavouriteListShown)
        list = &m_cameras.favouriteCameras;
    else if (m_flags.isClassroomFilterOn)
        list = &m_cameras.classroomCameras;

    // The camera of the card that was used, by identity: the lists may have been refreshed and reordered since.
    deviceInfo.reset();
    // The list on screen is searched first, then the full list, so a camera that has dropped out
    // of a filtered list since the click is still found.
    for (const QVariantList* in : {list, static_cast<const QVariantList*>(&m_cameras.arrDevices)}) {
        if (const qsizetype at = GridEntry::indexOf(*in, m_cameras.openedCameraIdentity); at >= 0) {
            deviceInfo = GridEntry::wifiCamera(in->at(at));
            break;
        }
    }

    // Set even when no camera was found, so a Wi-Fi dialog has a camObject after this. For USB it
    // is never set, which is why showEvent, doneBtnAction and deleteBtnAction test it.
    camObject = CamModel();
    if (const WiFiCamera* camera = wifiDevice()) {
        camObject->cameraName = camera->name.value_or(QString());
        camObject->cameraModelName = camera->model.value_or(QString());
        camObject->cameraIPAddress = camera->ipAddress.value_or(QString());
        camObject->cameraUdn = camera->udn.value_or(QString());
        camObject->cameraMacAddress = camera->macAddress.value_or(QString());
    }
}

void CameraInfoVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (auto* area = qobject_cast<QScrollArea*>(scrollView))
        area->verticalScrollBar()->setValue(0);
    if (usbCameraOf(m_cameras.selectedCamera) || !camObject)
        return;
    const QString known = camSocketConnection.knownPasscode(camObject->cameraUdn);
    // A remembered passcode is offered only while the command connection has a host.
    if (!known.isEmpty() && !camSocketConnection.socketConnectedHost().isEmpty()) {
        camSocketConnection.setUpdatedCameraPasscode(known);
        passwordTextField->setText(known);
        // Read back from the field, so that doneBtnAction later compares the user's entry with
        // what the field really held.
        m_loadedPasscode = passwordTextField->text();
    }
    // Asked even when a known passcode was filled in; the camera's answer replaces it unless the
    // user has started typing.
    getDevicePasscode(ipAddressText->text());
}

void CameraInfoVC::getDevicePasscode(const QString& ipAddress)
{
    // The answer may come after the dialog was destroyed. The guarded pointer turns null then, and
    // it is tested inside the main-thread call, just before the widgets are used.
    QPointer<CameraInfoVC> self(this);
    camSocketConnection.dataProvider().requestDevicePasscode(
        ipAddress, [self](bool success, const QString& usePasscode, const DeviceRequestError& error) {
        onMain([self, success, usePasscode, error] {
            if (!self)
                return;
            if (success && !usePasscode.isEmpty()) {
                // Only until the user types: an entry of theirs is never replaced.
                if (!self->m_passcodeEdited) {
                    self->passwordTextField->setText(usePasscode);
                    self->m_loadedPasscode = usePasscode;
                }
                return;
            }
            // Also reached when the request succeeded with an empty passcode, in which case there
            // is no error and "nil" is logged. The field keeps its text.
            VLOG_ERROR(error.isError() ? error.message : QStringLiteral("nil"));
        });
    });
}

void CameraInfoVC::deleteCameranameIBaction()
{
    // An empty name is not saved as such: doneBtnAction puts a default name in its place.
    cameraNameText->clear();
}

void CameraInfoVC::setBandwidthpopupButtonAction(int index)
{
    const auto usb = usbCameraOf(m_cameras.selectedCamera);
    if (!usb)
        return;
    VLOG_INFO(QStringLiteral("sender.selectedItem?.title%1").arg(index));
    // The row number itself is the setting, matching showUSBValues, which uses the frequency byte
    // as the row: choosing row 1 sends "1".
    const QString tag = QString::number(index);
    sendToUSBCamera(usb, [tag](USBDeviceControl& camera) { camera.setCurrentHotspotFrequency(tag); });
}

void CameraInfoVC::setIPaddresspopupButtonAction(int index)
{
    const auto usb = usbCameraOf(m_cameras.selectedCamera);
    if (!usb)
        return;
    VLOG_INFO(QStringLiteral("sender.selectedItem?.title%1").arg(index));
    const QString tag = index == 0 ? QStringLiteral("1") : index == 2 ? QStringLiteral("2") : QStringLiteral("0");
    sendToUSBCamera(usb, [tag](USBDeviceControl& camera) { camera.setCurrentHotspotIP(tag); });
}

// Each value is hex text whose characters come last first, so every part is reversed before
// joining. "302e3231" decodes to "0.21" and becomes "12.0"; a following "00003530" gives "05" and
// two NULs, which are removed at the end, making "12.005". A missing value adds nothing.
QString CameraInfoVC::firmwareVersionFromReply(const QVariantMap& commandInfo)
{
    QString version;
    for (const char* key : {"Value0", "Value1", "Value2", "Value3"}) {
        const QString hex = commandInfo.value(QString::fromLatin1(key)).toString();
        QString part = QString::fromLatin1(CamUtils::dataFromHexString(hex));
        std::reverse(part.begin(), part.end());
        version += part;
    }
    version.remove(QChar(u'\0'));
    return version;
}

void CameraInfoVC::updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo)
{
    const QString command = commandInfo.value(QStringLiteral("Command")).toString();
    if (command == kFirmwareCommand) {
        firmwareVersionText->setText(firmwareVersionFromReply(commandInfo));
    } else if (command == kBatteryCommand) {
        const QString value = commandInfo.value(QStringLiteral("Value0")).toString();
        // A value that is not hex leaves the last battery level standing.
        if (isHex(value))
            m_cameras.batteryLevel = int(CamUtils::converHexToDecFor(value));
    }
}

// The adding flag is cleared whichever device was removed; the dialog closes only if the selected
// USB camera has that product id.
void CameraInfoVC::deviceWasDisconnected(quint16 productId)
{
    VLOG_INFO(QStringLiteral("~~~~~~~ product %1").arg(productId));
    m_flags.isUSBCameraAdding = false;
    if (const auto usb = usbCameraOf(m_cameras.selectedCamera); usb && usb->deviceInfo.productId == productId)
        cancelBtnAction();
}

void CameraInfoVC::cancelBtnAction()
{
    // An open drop-down list is a window of its own, so it is closed before the dialog goes.
    bandWidthPopupbutton->hidePopup();
    ipAddressPopupButton->hidePopup();
    dismissCameraInfo();
}

void CameraInfoVC::dismissCameraInfo()
{
    if (m_dismissed)
        return;
    // Set before close() is called, so closeEvent finds the dismissal done and does not repeat it.
    // A second call to this method returns above.
    m_dismissed = true;
    endChangeUnderWay();
    onMain(this, [this] {
        tellDelegateDismissed();
        close();
    });
}

void CameraInfoVC::tellDelegateDismissed()
{
    if (auto* d = dynamic_cast<CameraInfoVCDelegate*>(m_delegate.data()))
        d->dismissViewFromInfo();
    // Cleared after the call, so the delegate cannot be told twice.
    m_delegate = nullptr;
}

void CameraInfoVC::endChangeUnderWay()
{
    // A change still under way reports to no closed dialog: its time-out and its progress go with the dialog.
    m_changeTimeout->stop();
    // The notice is posted only if a change was running, so closing an idle dialog does not take
    // down a progress display it did not start.
    if (m_flags.isChangingCameraInfoProgress) {
        m_flags.isChangingCameraInfoProgress = false;
        postNotice("dismissProgress");
    }
    m_newPasscode.set(QString());
    passCodeChange = false;
}

void CameraInfoVC::closeEvent(QCloseEvent* event)
{
    // Closed by the window's own close button, the window manager or Escape: as Cancel.
    if (!m_dismissed) {
        // The steps are done here rather than by dismissCameraInfo, which would call close() again
        // on a window that is already closing.
        m_dismissed = true;
        bandWidthPopupbutton->hidePopup();
        ipAddressPopupButton->hidePopup();
        endChangeUnderWay();
        tellDelegateDismissed();
    }
    QWidget::closeEvent(event);
}

void CameraInfoVC::doneBtnAction()
{
    // Nothing is left to save for a USB camera: its drop-downs write each choice as it is made.
    if (usbCameraOf(m_cameras.selectedCamera)) {
        dismissCameraInfo();
        return;
    }
    if (!camObject)
        return;
    const QString passcode = passwordTextField->text();
    m_flags.isChangingCameraInfoProgress = true;
    passCodeChange = true;
    // A passcode is changed only when the user typed a new one; an emptied or untouched field keeps the
    // camera's working passcode.
    const bool newPasscode = m_passcodeEdited && !passcode.isEmpty() && passcode != m_loadedPasscode;
    m_newPasscode.set(newPasscode ? passcode : QString());

    if (cameraNameText->text().isEmpty()) {
        const WiFiCamera* camera = qobject_cast<WiFiCamera*>(m_cameras.selectedCamera.get());
        cameraNameText->setText(QStringLiteral("QorxView ") + (camera ? camera->model.value_or(QString()) : QString()));
    }
    // Set before the camera has confirmed, because updateCameraNameMessage builds the stored
    // record from camObject.
    camObject->cameraName = cameraNameText->text();
    const WiFiCamera* device = wifiDevice();
    // The live camera still has its old name here, as it is renamed only on success. With no
    // camera or no name to compare against, the name counts as changed.
    if (!device || !device->name || *device->name != cameraNameText->text()) {
        changes = true;
        nameChange = true;
    }
    camNameUpdatedToCam = false;
    postNotice("displayProgress");
    // Started before the change itself: cameraChangeFailedWithReason ignores calls while the timer
    // is idle, so a failure reported straight away would otherwise be lost.
    m_changeTimeout->start(Timing::ms(kChangeTimeoutSeconds));
    if (!camSocketConnection.startCameraChange(true, UUEncodeLogic().encodeString(cameraNameText->text()),
                                               newPasscode, passcode))
        cameraChangeFailedWithReason(QStringLiteral("the change could not start"));
}

void CameraInfoVC::changeTimedOut()
{
    if (camNameUpdatedToCam)
        return;
    changeFailed();
}

// A running timer is the sign of an open change. Failure reports that come after a success, a
// time-out or the closing of the dialog are therefore ignored.
void CameraInfoVC::cameraChangeFailedWithReason(const QString& reason)
{
    // The connection ended the change (refused, dropped or unanswered step): no need to wait for the time-out.
    if (!m_changeTimeout->isActive())
        return;
    VLOG_ERROR(QStringLiteral("Camera information change failed: ") + reason);
    // Stopped before changeFailed disconnects the socket, so a failure reported because of that
    // disconnection does not raise a second alert.
    m_changeTimeout->stop();
    changeFailed();
}

// The common end of a failed or timed-out change. The dialog stays open with the user's entries,
// so Done can be pressed again.
void CameraInfoVC::changeFailed()
{
    m_flags.isChangingCameraInfoProgress = false;
    camSocketConnection.disconnectSocket();
    m_newPasscode.set(QString());
    passCodeChange = false;
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                              tr("Failed to change camera details."));
    postNotice("dismissProgress");
}

void CameraInfoVC::updateCameraNameMessage()
{
    // Marks the change as finished, so changeTimedOut does nothing if it still runs.
    camNameUpdatedToCam = true;
    m_changeTimeout->stop();
    m_flags.isChangingCameraInfoProgress = false;
    if (changes) {
        camSocketConnection.cancelCameraChange();
    } else if (!passCodeChange) {
        postNotice("dismissProgress");
        QPointer<CameraInfoVC> self(this);
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                                  tr("No changes are done to update."), [self](bool ok) {
            if (!ok || !self)
                return;
            self->camSocketConnection.disconnectSocket();
            self->dismissCameraInfo();
        });
        return;
    }
    if (passCodeChange) {
        // The connection has kept the new passcode the camera took, to reconnect with.
        m_newPasscode.set(QString());
        passCodeChange = false;
    }
    postNotice("dismissProgress");

    CamModelRecord record;
    record.cameraUdn = camObject->cameraUdn;
    record.cameraName = camObject->cameraName;
    record.cameraIPAddress = camObject->cameraIPAddress;
    record.cameraModelName = camObject->cameraModelName;
    record.cameraMacAddress = camObject->cameraMacAddress;
    CameraManagedObject::shared().updateCameraValues(record, QString(), QString(), firmwareVersionText->text());
    // Renames the live camera too, so that a later Done compares against the new name.
    if (WiFiCamera* device = wifiDevice())
        device->name = camObject->cameraName;

    QPointer<CameraInfoVC> self(this);
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                              tr("Camera information updated successfully"), [self](bool ok) {
        if (!ok || !self)
            return;
        // Disconnecting and closing wait for the user's OK; until then the dialog stays up behind
        // the message, and it may have been closed in the meantime, hence the test of self.
        self->camSocketConnection.disconnectSocket();
        self->dismissCameraInfo();
    });
}

void CameraInfoVC::deleteBtnAction()
{
    QPointer<CameraInfoVC> self(this);
    Alert::shared().showCancelWarning(tr("Do you want to delete camera"), [self](bool confirmed) {
        if (!confirmed || !self || !self->camObject)
            return;
        CameraManagedObject::shared().deleteCamera(self->camObject->cameraUdn);
        // The identifier and the flag are set before the dismissal, because that is when the
        // delegate is called and can read them.
        deletedCameraUdn() = self->camObject->cameraUdn;
        self->m_flags.isCameraDeleted = true;
        self->dismissCameraInfo();
    });
}
