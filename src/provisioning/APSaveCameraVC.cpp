/*
 * Writes the camera's name and passcode, switches the camera to its new network and follows it
 * there. The constructor asks for the device information, which fills the name field and the map
 * used later for storing and recognising the camera. Done either goes straight to the mode switch
 * or starts a write that a one-second check timer confirms, repeats or gives up. Once the switch
 * is reported, a countdown rejoins the computer to the network and starts discovery. Endings meet
 * in leaveWizard, which acts only once. Asynchronous callbacks hold a QPointer because the widget
 * can be destroyed before they return.
 */
#include "APSaveCameraVC.h"

#include "APSecretRow.h"
#include "APWizardLook.h"
#include "WifiDiscovery.h"

#include "camera/wifi/CamModel.h"
#include "camera/wifi/CameraDataProvider.h"
#include "camera/wifi/CameraSetUpTimes.h"
#include "camera/wifi/PasscodeStore.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/UUEncodeLogic.h"
#include "camera/wifi/WiFiCamera.h"
#include "camera/wifi/WifiListDiscovery.h"
#include "core/GlobalVariables.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/TextEnumerations.h"
#include "core/Timing.h"
#include "store/CameraManagedObject.h"
#include "widgets/Alert.h"
#include "widgets/DialogLook.h"
#include "widgets/LoaderView.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
constexpr double kCheckSeconds = 1.0;
// The stop timer and the countdown start together in updateSwitchModeStatus, so forty one-second
// ticks span this limit.
constexpr double kStopSeconds = 40.0;
constexpr double kCountdownTickSeconds = 1.0;
constexpr int kCountdownStart = 40;
constexpr int kNameMaxLength = 24;
constexpr int kPasscodeMaxLength = 8;
constexpr int kPasscodeMinLength = 4;
// The check of the name write: done from the 5th tick on, the write sent again every 11th, given up at the 43rd.
constexpr int kConfirmedAfterTicks = 5;
// Resends fall on ticks 11, 22 and 33; the next multiple, 44, lies beyond the give-up tick, so a
// write goes out at most four times in an uninterrupted run.
constexpr int kResendEveryTicks = 11;
constexpr int kGiveUpTick = 43;
// Counted on the seconds left, not those elapsed: from 40 the attempts fall at 35, 30 and so on,
// the first about five seconds after the switch.
constexpr int kRejoinEverySeconds = 5;

// These keys index the device-information map. saveCameraDetails puts the edited name back under
// the same key before CamModel reads the map, so the stored record carries the new name.
const QString kDeviceName = QStringLiteral("deviceName");
const QString kDeviceModelName = QStringLiteral("deviceModelName");
const QString kDeviceMacAddress = QStringLiteral("deviceMacAddress");
const QString kDeviceUDID = QStringLiteral("deviceUDID");

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}

APSaveCameraVC::APSaveCameraVC(const APWizardServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_dataProvider(std::make_unique<CameraDataProvider>())
{
    setObjectName(QStringLiteral("APSaveCameraVC"));
    APWizardLook::applyStepBackground(this, QStringLiteral("APSaveCameraVC"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);

    camInfoView = APWizardLook::addPanel(this, layout, QStringLiteral("camInfoView"));
    APWizardLook::addTitle(camInfoView, tr("Name your camera"), QStringLiteral("camInfoTitle"));
    cameraNameTxtField = new QLineEdit;
    cameraNameTxtField->setObjectName(QStringLiteral("cameraNameTxtField"));
    // A 25th character is refused, so names keep at most 24.
    cameraNameTxtField->setMaxLength(kNameMaxLength);
    DialogLook::applyField(cameraNameTxtField);
    APWizardLook::addFieldRow(camInfoView, tr("Camera name"), QStringLiteral("cameraNameView"), cameraNameTxtField);
    passcodeView = new APSecretRow(tr("Passcode"), QStringLiteral("passcodeView"), camInfoView);
    passcodeView->setMaxLength(kPasscodeMaxLength);
    passcodeView->setPlaceholderText(tr("Optional, 4 to 8 letters or digits"));
    camInfoView->layout()->addWidget(passcodeView);
    QBoxLayout* buttons = APWizardLook::addButtonRow(camInfoView);
    cancelBtn = APWizardLook::addSecondaryButton(buttons, localized(DisplayText::cancel), QStringLiteral("cancelBtn"));
    doneBtn = APWizardLook::addPrimaryButton(buttons, tr("Done"), QStringLiteral("doneBtn"));

    wifiSuccessView = APWizardLook::addPanel(this, layout, QStringLiteral("wifiSuccessView"));
    wifiSuccessImage = APWizardLook::addPicture(wifiSuccessView, QStringLiteral("APmodesuccess"),
                                                QStringLiteral("wifiSuccessImage"));
    wifiSuccessMsg = APWizardLook::addMessage(wifiSuccessView, QString(), QStringLiteral("wifiSuccessMsg"));
    connectionTimerText = APWizardLook::addMessage(wifiSuccessView, QString(), QStringLiteral("connectionTimerText"));
    wifiSuccessView->hide();
    // Fills the label with the starting value, since the first tick comes a second after the
    // countdown begins.
    setConnectionTimerText();

    connect(doneBtn, &QPushButton::clicked, this, &APSaveCameraVC::doneBtnAction);
    connect(cancelBtn, &QPushButton::clicked, this, &APSaveCameraVC::cancelBtnAction);
    m_checkUpdatestatusTimer.setInterval(Timing::ms(kCheckSeconds));
    connect(&m_checkUpdatestatusTimer, &QTimer::timeout, this, &APSaveCameraVC::checkUpdateStatusTick);
    m_stopTimer.setSingleShot(true);
    connect(&m_stopTimer, &QTimer::timeout, this, &APSaveCameraVC::goToHomeScreen);
    m_connectionTimer.setInterval(Timing::ms(kCountdownTickSeconds));
    connect(&m_connectionTimer, &QTimer::timeout, this, &APSaveCameraVC::connectionTimerTick);

    // Runs last because the reply writes into widgets built above. The address the session is
    // connected to takes precedence; the gateway address serves when there is no session or it
    // reports no host.
    const QString host = m_services.session ? m_services.session->connectedHost() : QString();
    getCameraInfo(host.isEmpty() ? cameraGatewayIP() : host);
}

APSaveCameraVC::~APSaveCameraVC()
{
    VLOG_INFO(QStringLiteral("viewWillDisappear"));
    stopDiscovery();
    // The camera link tells from this when the camera was set up (it is still starting for a while).
    if (!m_deviceMacAddress.isEmpty() && !CameraSetUpTimes(Preferences::shared()).record(m_deviceMacAddress,
                                                                                        secondsSinceReferenceDate()))
        VLOG_ERROR(QStringLiteral("The camera reported no usable MAC address; its set-up time is not kept"));
}

// The reply arrives through a callback and fills m_dict, the name field and the MAC address
// together. On failure all of them stay as they were, so after a failed first request m_dict is
// empty, no default name can be built and no discovered device can match.
void APSaveCameraVC::getCameraInfo(const QString& ipAddress)
{
    QPointer<APSaveCameraVC> self(this);
    m_dataProvider->requestCameraInfo(ipAddress, [self](bool success, const QVariantMap& info,
                                                        const DeviceRequestError& error) {
        if (!self)
            return;
        if (!success) {
            VLOG_ERROR(error.message);
            return;
        }
        self->m_dict = info;
        // Kept beside the field's text so that doneBtnAction can tell an edited name from an
        // untouched one.
        self->m_decodedCameraName = info.value(kDeviceName).toString();
        self->cameraNameTxtField->setText(self->m_decodedCameraName);
        self->m_deviceMacAddress = info.value(kDeviceMacAddress).toString();
    });
}

void APSaveCameraVC::showInvalidPasscode(const QString& message)
{
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, localized(MessageText::invalidPassword),
                              message);
}

// Decides between switching at once and writing first. With "Porch" reported, "Porch" still in the
// field and no passcode, nothing is sent but the switch; a changed name or any passcode leads to
// validation and a write. Each rejected input returns before m_decodedCameraName and m_passcode
// change, so the user can correct it and press again.
void APSaveCameraVC::doneBtnAction()
{
    const QString name = cameraNameTxtField->text();
    const QString passcode = passcodeView->text();
    const QString defaultName = m_dict.contains(kDeviceModelName)
        ? QStringLiteral("QorxView ") + m_dict.value(kDeviceModelName).toString()
        : QString();
    if ((name == m_decodedCameraName || name.isEmpty()) && passcode.isEmpty()) {
        // Nothing to write: the camera keeps its name and passcode and goes to station mode.
        if (!name.isEmpty())
            cameraNameTxtField->setText(m_decodedCameraName);
        else if (!defaultName.isEmpty())
            cameraNameTxtField->setText(defaultName);
        switchToStationMode();
        return;
    }
    // Reached with an empty name only when a passcode was given. The write carries both values, so
    // the name needs a value too; the model-based default supplies it if the model is known.
    if (name.isEmpty() && !defaultName.isEmpty())
        cameraNameTxtField->setText(defaultName);
    // A camera without a name cannot be told from another in the camera list: no blank name is ever written.
    if (cameraNameTxtField->text().trimmed().isEmpty()) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Camera name missing"),
                                  tr("Please enter a name for the camera."));
        return;
    }
    // An empty passcode is allowed and skips both checks. Characters are tested before length, so
    // "a-1" gets the character message and "ab1" the length message. Whitespace passes the
    // pattern. The upper limit is not tested here because the field already enforces it.
    if (!passcode.isEmpty()) {
        static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9\\s]+$"));
        if (!allowed.match(passcode).hasMatch()) {
            showInvalidPasscode(localized(MessageText::alphanumericOnly));
            return;
        }
        if (passcode.size() < kPasscodeMinLength) {
            showInvalidPasscode(localized(MessageText::passcodeTooShort));
            return;
        }
    }
    // Both values must be stored before the send, which reads them from these members; a resend
    // from the check timer therefore repeats exactly what was accepted here, whatever the widgets
    // hold.
    m_decodedCameraName = cameraNameTxtField->text();
    m_passcode.set(passcode);
    sendCameraInformation();
}

// Used for the first send and for each resend. It leaves the tick count alone, so resends do not
// postpone the give-up tick. Without a session nothing goes out, but the timer still runs and ends
// the step through the same failure path.
void APSaveCameraVC::sendCameraInformation()
{
    if (WifiDiscovery* session = m_services.session) {
        // The session's passcode, name, flag and step are set before the command that starts the
        // exchange, so it begins with the new values in place. The session gets the encoded name,
        // while m_decodedCameraName keeps the plain text.
        session->setUpdatedCameraPasscode(m_passcode.value());
        session->isNameChange = true;
        session->updatedCameraName = UUEncodeLogic().encodeString(m_decodedCameraName);
        session->step = 1;
        session->commandCallFor(QStringLiteral("ProtocolNegotiationCommand"));
    }
    LoaderView::shared().showLoader(this, tr("Changing Camera Information"));
    // Locked while the write is pending so that done cannot be pressed a second time; the give-up
    // branch and updateConnectStatus unlock it.
    APWizardLook::setControlsEnabled(camInfoView, false);
    m_checkUpdatestatusTimer.start();
}

// Each tick ends in one of four ways: finish, wait, resend or give up. The confirmation itself
// arrives separately through updateCameraNameMessage, which only sets a flag for this method to
// find.
void APSaveCameraVC::checkUpdateStatusTick()
{
    VLOG_DEBUG(QStringLiteral("Check camNameUpdatedToCam") + flag(m_camNameUpdatedToCam));
    // The count is read before this tick is added. A confirmation that arrives during the second
    // tick's wait therefore lets the count climb to 5 and is acted on at the sixth tick.
    if (m_camNameUpdatedToCam && m_checkUpdatestatusTimerCount >= kConfirmedAfterTicks) {
        m_checkUpdatestatusTimer.stop();
        LoaderView::shared().hideLoaderAfterDelay();
        // Clearing the flag as it is consumed ties one save to one write. The save comes before
        // the switch to station mode, so the record exists before the camera is told to change
        // networks.
        if (m_services.session && m_services.session->isNameChange) {
            m_services.session->isNameChange = false;
            saveCameraDetails();
        }
        switchToStationMode();
        return;
    }
    ++m_checkUpdatestatusTimerCount;
    // Confirmed but still short of the minimum ticks: returning here keeps a write that already
    // succeeded from being resent or given up.
    if (m_camNameUpdatedToCam)
        return;
    if (m_checkUpdatestatusTimerCount % kResendEveryTicks == 0) {
        // The same name and passcode go out again. (Pressing done again would find the new name already taken
        // for the camera's own and, with no passcode, switch the camera under its old name as if all went well.)
        m_checkUpdatestatusTimer.stop();
        sendCameraInformation();
    } else if (m_checkUpdatestatusTimerCount == kGiveUpTick) {
        m_checkUpdatestatusTimer.stop();
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning,
                                  localized(MessageText::cameraInformationChangeFailed),
                                  tr("The camera did not take the new name and passcode, so it keeps its old ones "
                                     "and stays on its own network. Keep the camera on and close to this computer, "
                                     "then open it again from the camera list to set it up."));
        APWizardLook::setControlsEnabled(camInfoView, true);
        LoaderView::shared().hideLoaderAfterDelay();
        if (m_services.session)
            m_services.session->disconnectSocket();
        // The failed ending shows no message of its own in leaveWizard, because the alert above
        // has already told the user.
        leaveWizard(Ending::failed);
    }
}

// The command goes out before stopDiscovery, which ends the session's alive timer and the socket
// watch. The step does not close here; it moves on when updateSwitchModeStatus is called.
void APSaveCameraVC::switchToStationMode()
{
    if (m_services.session)
        m_services.session->fSwitchModeCommand();
    stopDiscovery();
}

void APSaveCameraVC::cancelBtnAction()
{
    // Cancelling skips the name and passcode, not the switch: the camera is still sent to station
    // mode.
    switchToStationMode();
}

void APSaveCameraVC::saveCameraDetails()
{
    m_dict.insert(kDeviceName, cameraNameTxtField->text());
    // The passcode is not part of this record; it is stored separately under the MAC address, and
    // only when both are non-empty.
    CameraManagedObject::shared().addCameraDetails(CamModel(m_dict).record());
    // Only now that the camera took the passcode does the keychain get it.
    const QString mac = m_dict.value(kDeviceMacAddress).toString();
    if (!m_passcode.isEmpty() && !mac.isEmpty())
        PasscodeStore::writeAsync(mac, m_passcode.value());
}

void APSaveCameraVC::updateCameraNameMessage()
{
    VLOG_DEBUG(QStringLiteral("updateCameraNameMessage"));
    m_camNameUpdatedToCam = true;
}

void APSaveCameraVC::updateConnectStatus(bool isDisConnect)
{
    VLOG_INFO(QStringLiteral("updateConnectStatus ") + flag(isDisConnect));
    // The step is visible only while the link is up. The rest of the method undoes what
    // sendCameraInformation set up: locked controls, loader and running check timer.
    setVisible(!isDisConnect);
    if (!isDisConnect)
        return;
    // An interrupted write is not restarted; the user presses done again.
    APWizardLook::setControlsEnabled(camInfoView, true);
    LoaderView::shared().hideLoaderAfterDelay();
    m_checkUpdatestatusTimer.stop();
}

void APSaveCameraVC::updateSwitchModeStatus(const QString& wifiSSID)
{
    VLOG_DEBUG(QStringLiteral("ap status swiched to stationary"));
    // Read by goToHomeScreen: from here on, running out of time means the camera was switched but
    // not yet found, rather than a plain close.
    m_switched = true;
    if (m_services.session)
        m_services.session->invalidateAliveTimer();
    show();
    raise();
    camInfoView->hide();
    wifiSuccessMsg->setText(tr("Your camera is joining %1. Looking for it there...").arg(wifiSSID));
    wifiSuccessView->show();
    m_stopTimer.start(Timing::ms(kStopSeconds));
    m_connectionTimer.start();
}

void APSaveCameraVC::setConnectionTimerText()
{
    connectionTimerText->setText(tr("Time left:") + QString::asprintf(" %02d ", m_connectionTimerMin) + tr("sec"));
}

void APSaveCameraVC::connectionTimerStart()
{
    // Stays at zero instead of going negative; the tick after zero stops the timer.
    if (m_connectionTimerMin != 0)
        --m_connectionTimerMin;
    else
        m_connectionTimer.stop();
    setConnectionTimerText();
}

void APSaveCameraVC::connectionTimerTick()
{
    connectionTimerStart();
    // The display is updated first, so the countdown goes on even on ticks without a network
    // attempt or when the Wi-Fi service or session is absent.
    if (m_connectionTimerMin % kRejoinEverySeconds != 0 || !m_services.wifi || !m_services.session)
        return;
    QPointer<APSaveCameraVC> self(this);
    m_services.wifi->fetchCurrentSSID([self](std::optional<QString> current) {
        if (!self || self->m_leaving)
            return;
        WifiDiscovery* session = self->m_services.session;
        // Already on the target network, so the connection is left undisturbed. Discovery is
        // started by the completion of a join, not by this check.
        if (current && *current == session->ssidUsername)
            return;
        self->m_services.wifi->connnectToSelectedNetwork(session->ssidUsername, session->ssidPassword(), [self] {
            if (self && !self->m_leaving)
                self->upnpDiscovery();
        });
    });
}

void APSaveCameraVC::upnpDiscovery()
{
    if (!m_services.discovery)
        return;
    // The delegate is set again on every call because stopDiscovery released it when the switch
    // command was sent.
    m_services.discovery->uPnPDiscoveryDelegate = this;
    m_services.discovery->discoverDevicesForAPMode();
}

void APSaveCameraVC::wifiDeviceAddedWithDeviceInfo(const QVariantMap& deviceInfo)
{
    const CamModel camera(deviceInfo);
    VLOG_INFO(QStringLiteral("camobject details == ") + camera.cameraUdn + QStringLiteral(" , ")
              + camera.cameraModelName);
    // The empty-map test matters: without device information the stored identifier would read as
    // an empty string and equal that of a device reporting none. Leaving is queued so that
    // discovery is not stopped from inside its own callback; Qt drops the queued call if this
    // widget is destroyed first.
    if (!m_dict.isEmpty() && m_dict.value(kDeviceUDID).toString() == camera.cameraUdn)
        QMetaObject::invokeMethod(this, [this] { leaveWizard(Ending::found); }, Qt::QueuedConnection);
}

void APSaveCameraVC::goToHomeScreen()
{
    m_connectionTimer.stop();
    m_stopTimer.stop();
    QMetaObject::invokeMethod(this, [this] { leaveWizard(m_switched ? Ending::notFoundYet : Ending::plain); },
                              Qt::QueuedConnection);
}

void APSaveCameraVC::loadHomeScreen()
{
    leaveWizard(Ending::found);
}

// The guard lets the first ending win, for example when the camera is found just as the stop timer
// fires, so there is one message and one segue. The timers stop before the alert so that none
// fires while it is shown, and the segue comes last because it hands control to the owner, which
// may close the wizard.
void APSaveCameraVC::leaveWizard(Ending ending)
{
    if (m_leaving)
        return;
    m_leaving = true;
    VLOG_INFO(QStringLiteral("loadHomeScreen"));
    m_connectionTimer.stop();
    m_stopTimer.stop();
    m_checkUpdatestatusTimer.stop();
    stopDiscovery();
    // The camera's name as the user will find it in the camera list.
    const QString camera = QStringLiteral("\u201C") + cameraNameTxtField->text() + QStringLiteral("\u201D");
    const QString network = m_services.session ? m_services.session->ssidUsername : QString();
    if (ending == Ending::found)
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, tr("Camera set up"),
                                  tr("%1 is on %2 now and is listed with your cameras.").arg(camera, network));
    else if (ending == Ending::notFoundYet)
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, tr("Camera set up"),
                                  tr("%1 is joining %2. It is listed with your cameras as soon as it answers there; "
                                     "if it does not, check the network's password and set the camera up again.")
                                      .arg(camera, network));
    if (m_homeSegue)
        m_homeSegue();
}

// Called from the switch, from leaveWizard and from the destructor, so it has to tolerate repeated
// calls and absent services. The discovery delegate is cleared only if it is still this object,
// which leaves another listener's registration intact.
void APSaveCameraVC::stopDiscovery()
{
    if (UPnPDiscovery* discovery = m_services.discovery) {
        discovery->stopAPModeDiscovery();
        if (discovery->uPnPDiscoveryDelegate.get() == this)
            discovery->uPnPDiscoveryDelegate = nullptr;
    }
    if (m_services.wifi && m_services.wifi->wifiListDiscoveryDelegate)
        m_services.wifi->wifiListDiscoveryDelegate = nullptr;
    if (m_services.session)
        m_services.session->invalidateAliveTimer();
    if (m_checkSocketStatusTimer)
        m_checkSocketStatusTimer->stop();
}
