/*
 * Runs the home-network step on three panels: the form, the progress message and the failure
 * message. Connect checks the form, gives the name and password to the session and starts a
 * deadline; the session answers through the delegate methods, and showCameraInfoPage stops the
 * deadline and lays the next step on top. Meanwhile a repeating check reads the joined network and
 * the socket. If either is wrong, the check stops itself and a rejoin loop counted by m_retryCount
 * takes over, until didconnectToHostSuccess resets the count or networkProblem gives up. Replies
 * that arrive later hold a QPointer, because the step may be gone by then.
 */
#include "APWifiConnectVC.h"

#include "APSaveCameraVC.h"
#include "APSecretRow.h"
#include "APWizardLook.h"
#include "WifiDiscovery.h"
#include "WpaSupplicantConfig.h"

#include "core/DebugLog.h"
#include "core/CameraDirectory.h"
#include "core/InterfaceFlags.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/TextEnumerations.h"
#include "core/Timing.h"
#include "widgets/Alert.h"
#include "widgets/ComboBoxDataSource.h"
#include "widgets/NLSpinner.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The time allowed from pressing Connect to showCameraInfoPage; after it the failure panel
// appears.
constexpr double kWriteSeconds = 10.0;
constexpr double kSocketStatusSeconds = 4.0;
constexpr double kAfterConnectTicksSeconds = 2.0;
constexpr double kAfterJoinSeconds = 5.0;
// Counts attempts in one loss of the link: calls 1, 2 and 3 try again, and call 4 ends in
// networkProblem.
constexpr int kMaximumRetries = 3;
constexpr int kMinimumPassword = 8;

bool apLoggingEnabled()
{
    return Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsAPLoggingEnabled));
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}

// m_services is declared first in the class, so it is ready when the access point's name is read
// from it. The name is kept as this step's own copy, and all later link checks compare against
// that copy.
APWifiConnectVC::APWifiConnectVC(const APWizardServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_accessPointName(m_services.cameras->provisionedAPCamera)
    , m_passphrase(APWizardServices::accessPointPassphrase())
{
    setObjectName(QStringLiteral("APWifiConnectVC"));
    APWizardLook::applyStepBackground(this, QStringLiteral("APWifiConnectVC"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);

    connectWifiView = APWizardLook::addPanel(this, layout, QStringLiteral("connectWifiView"));
    APWizardLook::addTitle(connectWifiView, tr("Wi-Fi network"), QStringLiteral("connectWifiTitle"));
    wifiComboBox = new QComboBox;
    wifiComboBox->setObjectName(QStringLiteral("wifiComboBox"));
    // Editable, so a network missing from the scan can be typed; NoInsert keeps Enter from adding
    // the typed text to the list.
    wifiComboBox->setEditable(true);
    wifiComboBox->setInsertPolicy(QComboBox::NoInsert);
    APWizardLook::addFieldRow(connectWifiView, tr("Network"), QStringLiteral("nameView"), wifiComboBox);
    passwordView = new APSecretRow(tr("Password"), QStringLiteral("passwordView"), connectWifiView);
    connectWifiView->layout()->addWidget(passwordView);
    QBoxLayout* formButtons = APWizardLook::addButtonRow(connectWifiView);
    cancelBtn = APWizardLook::addSecondaryButton(formButtons, localized(DisplayText::cancel), QStringLiteral("cancelBtn"));
    connectBtn = APWizardLook::addPrimaryButton(formButtons, tr("Connect"), QStringLiteral("connectBtn"));

    wifiConnectingView = APWizardLook::addPanel(this, layout, QStringLiteral("wifiConnectingView"));
    progressIndicator = APWizardLook::addSpinner(wifiConnectingView);
    wifiConnectingLbl = APWizardLook::addMessage(wifiConnectingView, localized(DisplayText::connectingToCamera),
                                                 QStringLiteral("wifiConnectingLbl"));
    QBoxLayout* connectingButtons = APWizardLook::addButtonRow(wifiConnectingView);
    wifiConnCancel = APWizardLook::addSecondaryButton(connectingButtons, localized(DisplayText::cancel),
                                                      QStringLiteral("wifiConnCancel"));

    wifiConnectionFailView = APWizardLook::addPanel(this, layout, QStringLiteral("wifiConnectionFailView"));
    APWizardLook::addTitle(wifiConnectionFailView, localized(DisplayText::pairingFailed),
                           QStringLiteral("wifiConnectionFailTitle"));
    APWizardLook::addMessage(wifiConnectionFailView, localized(DisplayText::cannotConnectRetry),
                             QStringLiteral("wifiConnectionFailMsg"));
    QBoxLayout* failButtons = APWizardLook::addButtonRow(wifiConnectionFailView);
    wifiConnectionFailViewBtn = APWizardLook::addPrimaryButton(failButtons, localized(DisplayText::tryAgain),
                                                               QStringLiteral("wifiConnectionFailViewBtn"));
    showPanel(connectWifiView);
    progressIndicator->startAnimation();

    connect(connectBtn, &QPushButton::clicked, this, &APWifiConnectVC::connectBtnAction);
    connect(cancelBtn, &QPushButton::clicked, this, &APWifiConnectVC::cancelBtnAction);
    connect(wifiConnCancel, &QPushButton::clicked, this, &APWifiConnectVC::wifiConnCancelBtnIBAction);
    connect(wifiConnectionFailViewBtn, &QPushButton::clicked, this, &APWifiConnectVC::gotItBtnAction);
    // The deadline fires once per Connect, while the link check keeps repeating until it is
    // stopped.
    m_connectionTimer.setSingleShot(true);
    connect(&m_connectionTimer, &QTimer::timeout, this, &APWifiConnectVC::wifiConnectionFailed);
    connect(&m_checkSocketStatusTimer, &QTimer::timeout, this, &APWifiConnectVC::checkSocketStatusTick);

    // The network the computer was on before the wizard is the first guess for the home network; a camera's own
    // network never is.
    if (!isCameraNetwork(m_services.cameras->wifiSSID))
        wifiComboBox->setEditText(m_services.cameras->wifiSSID);
    if (m_services.wifi) {
        // The scan may answer after the step has been closed, so the reply checks the pointer
        // before touching any widget.
        QPointer<APWifiConnectVC> self(this);
        m_services.wifi->scannedNetworkNames([self](const QList<WifiAccessPoint>& networks) {
            if (self)
                self->fillNetworkList(networks);
        });
        m_services.wifi->wifiListDiscoveryDelegate = this;
    }
    if (m_services.session) {
        // The step registers in two places with different lifetimes: stopSessionWatch gives up the
        // first, while the second stays until the destructor.
        m_services.session->wifiDiscoveryDelegate = this;
        m_services.session->wifiDiscoveryDelegateForAPWifiConnectVC = this;
    }
    // The flag still tells whether the network the computer was on before the wizard is open: the link checks of
    // the wizard read the joined network without touching it.
    setPasswordStatus(m_services.flags->isOpenNetwork);
    startcheckSocketStatusTimer();
}

APWifiConnectVC::~APWifiConnectVC()
{
    VLOG_DEBUG(QStringLiteral("viewWillDisappear"));
    // Stops both timers and withdraws this step from the session and the Wi-Fi client before its
    // members go, so neither keeps a pointer to a dead object.
    stopSessionWatch();
    if (m_services.session && m_services.session->wifiDiscoveryDelegateForAPWifiConnectVC.get() == this)
        m_services.session->wifiDiscoveryDelegateForAPWifiConnectVC = nullptr;
}

void APWifiConnectVC::fillNetworkList(const QList<WifiAccessPoint>& networks)
{
    QList<WifiNetwork> names;
    for (const WifiAccessPoint& network : networks) {
        // An entry without a name passes this test, because an empty name is never a camera
        // network, and it goes to the source still without a name. The second value marks the
        // network as open.
        if (!isCameraNetwork(network.ssid.value_or(QString())))
            names.append(WifiNetwork{network.ssid, network.supportsSecurity(WifiSecurity::None)});
    }
    // The scan came from the Wi-Fi queue; the source takes it as it is, and the typed name stays.
    const QString typed = wifiComboBox->currentText();
    // A repeated scan replaces the earlier source; on the first one the pointer is null and the
    // delete does nothing.
    delete m_networkSource;
    // The second callback writes the shared open-network flag, which wifiComboBoxAction and
    // connectBtnAction read to decide whether a password is needed.
    m_networkSource = new ComboBoxDataSource(
        [names] { return std::optional<QList<WifiNetwork>>(names); },
        [flags = m_services.flags](bool open) { flags->isOpenNetwork = open; }, this);
    m_networkSource->attach(wifiComboBox);
    wifiComboBox->setEditText(typed);
    // UniqueConnection keeps a second scan from connecting the same slot again, which would run it
    // twice for one choice.
    connect(wifiComboBox, &QComboBox::currentIndexChanged, this, &APWifiConnectVC::wifiComboBoxAction,
            Qt::UniqueConnection);
    connect(wifiComboBox->lineEdit(), &QLineEdit::editingFinished, this, &APWifiConnectVC::wifiComboBoxAction,
            Qt::UniqueConnection);
}

void APWifiConnectVC::showPanel(QFrame* panel)
{
    for (QFrame* each : {connectWifiView, wifiConnectingView, wifiConnectionFailView})
        each->setVisible(each == panel);
}

// Tests for this wizard's camera by its exact name and for other cameras through
// isCameraAccessPoint. An empty name gives false, so callers that need a name must test for
// emptiness themselves, as connectBtnAction does first.
bool APWifiConnectVC::isCameraNetwork(const QString& ssid) const
{
    return !ssid.isEmpty() && (ssid == m_accessPointName || WifiListDiscovery::isCameraAccessPoint(ssid));
}

// Having no network is compared as an empty name, so with a camera name set, a computer that is
// offline counts as not being on the camera's network.
bool APWifiConnectVC::isOnCameraAccessPoint(const std::optional<QString>& current) const
{
    return current.value_or(QString()) == m_accessPointName;
}

void APWifiConnectVC::wifiComboBoxAction()
{
    setPasswordStatus(m_services.flags->isOpenNetwork);
}

// For an open network the field becomes read-only and is emptied, so a password typed for an
// earlier choice does not linger. Going back to a secured network makes it editable again but does
// not bring the old text back.
void APWifiConnectVC::setPasswordStatus(bool isWifiSupportsSecurityNone)
{
    VLOG_INFO(QStringLiteral("setPasswordStatus ") + flag(isWifiSupportsSecurityNone));
    passwordView->setEditable(!isWifiSupportsSecurityNone);
    if (isWifiSupportsSecurityNone) {
        passwordView->setPlaceholderText(localized(MessageText::noPasswordRequiredForWifi));
        passwordView->clear();
    } else {
        passwordView->setPlaceholderText(tr("password"));
    }
}

void APWifiConnectVC::connectBtnAction()
{
    const QString ssid = wifiComboBox->currentText();
    const QString password = passwordView->text();
    // Read once, so that the length test, the validation and the stored password all work from the
    // same answer.
    const bool open = m_services.flags->isOpenNetwork;
    if (ssid.isEmpty()) {
        Alert::shared().showInformation(localized(MessageText::selectWifiName));
        return;
    }
    if (isCameraNetwork(ssid)) {
        Alert::shared().showInformation(
            tr("This is the camera's own network. Choose the Wi-Fi network the camera should join."));
        return;
    }
    // On a secured network a password of 7 characters stops here and one of 8 goes on to validate;
    // an open network skips the length test.
    if (password.size() < kMinimumPassword && !open) {
        Alert::shared().showInformation(localized(MessageText::enterCorrectPassword));
        return;
    }
    // A name or password the camera's settings file cannot carry is refused here, not after the write times out.
    if (const QString refused = WpaSupplicantConfig::validate(ssid, password, open); !refused.isEmpty()) {
        Alert::shared().showInformation(refused);
        return;
    }
    if (apLoggingEnabled()) {
        printLog({QStringLiteral("User selected SSID name:") + ssid}, LogLevel::Qorx);
        printLog({QStringLiteral("fOpen command sending")}, LogLevel::Qorx);
    }
    // The name and password are stored before the command starts. They also outlive this attempt:
    // networkProblem reads them back to put the computer on the home network. An open network
    // stores an empty password.
    if (m_services.session) {
        m_services.session->step = 3;
        m_services.session->ssidUsername = ssid;
        m_services.session->setSsidPassword(open ? QString() : password);
        m_services.session->fOpenWpaSupplicantCommand();
    }
    // The progress panel and the deadline start even without a session, in which case the wait
    // simply ends in the failure panel. While the deadline runs, the link check leaves the panel
    // alone.
    showPanel(wifiConnectingView);
    m_connectionTimer.start(Timing::ms(kWriteSeconds));
}

void APWifiConnectVC::wifiConnectionFailed()
{
    showPanel(wifiConnectionFailView);
    // Only the socket is closed here; the link check keeps running. Once it sees the socket down,
    // it starts the rejoin loop, which changes this panel for the progress one.
    if (m_services.session)
        m_services.session->disconnectSocket();
}

// Returns to the form without sending anything; the name and password typed before are still there
// for another Connect.
void APWifiConnectVC::gotItBtnAction()
{
    wifiConnectionFailViewBtn->setEnabled(true);
    showPanel(connectWifiView);
}

void APWifiConnectVC::showConnetingStatus()
{
    VLOG_DEBUG(QStringLiteral("ap status connecting"));
}

void APWifiConnectVC::showCameraInfoPage()
{
    // The deadline has to stop before the next step opens, or it would fire underneath and close
    // the socket that step is using.
    m_connectionTimer.stop();
    presentSaveCamera();
}

void APWifiConnectVC::presentSaveCamera()
{
    // A repeated showCameraInfoPage must not stack a second step. The QPointer turns null when the
    // step is deleted, and a new one can then be made.
    if (m_saveCamera)
        return;
    // Presented over this step, which stays loaded underneath and keeps watching the link for it.
    m_saveCamera = new APSaveCameraVC(m_services, this);
    // The next step gets a pointer to this step's own timer, not a second timer, so both act on
    // one link check. Setting m_delegate then makes it the listener in place of the first step.
    m_saveCamera->setCheckSocketStatusTimer(&m_checkSocketStatusTimer);
    m_saveCamera->setHomeSegue(m_homeSegue);
    m_delegate = m_saveCamera.data();
    m_saveCamera->setGeometry(rect());
    m_saveCamera->show();
    m_saveCamera->raise();
}

// The step on top is in no layout, so its size has to be carried over by hand.
void APWifiConnectVC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_saveCamera)
        m_saveCamera->setGeometry(rect());
}

// Restarting the check also serves as the sign of success: the delayed test in startTCPConnection
// takes a running timer to mean connected. Resetting the count gives the next loss three attempts
// of its own.
void APWifiConnectVC::didconnectToHostSuccess()
{
    startcheckSocketStatusTimer();
    VLOG_DEBUG(QStringLiteral("checkSocketStatusTimer isValid: ") + flag(m_checkSocketStatusTimer.isActive()));
    m_retryCount = 0;
}

void APWifiConnectVC::updateSwitchModeStatus(const QString& wifiSSID)
{
    VLOG_INFO(QStringLiteral("updateSwitchModeStatus"));
    // The step in front hears of the switch before the watch ends. The watch has to end because
    // the camera is leaving its access point, and the next check would take that for a lost link
    // and start rejoining.
    if (auto* front = m_delegate.get())
        front->updateSwitchModeStatus(wifiSSID);
    connectWifiView->hide();
    stopSessionWatch();
}

void APWifiConnectVC::updateCameraNameMessage()
{
    VLOG_DEBUG(QStringLiteral("updateCameraNameMessage"));
    if (auto* front = m_delegate.get())
        front->updateCameraNameMessage();
}

void APWifiConnectVC::startcheckSocketStatusTimer()
{
    // Starting a running timer begins its interval anew, so the next check comes a full 4 s after
    // this call.
    m_checkSocketStatusTimer.start(Timing::ms(kSocketStatusSeconds));
}

void APWifiConnectVC::checkSocketStatusTick()
{
    // Reading the network may take longer than the 4 s between ticks; the flag allows one read at
    // a time, so one loss is not handled twice.
    if (m_checking)
        return;
    m_checking = true;
    QPointer<APWifiConnectVC> self(this);
    const auto check = [self](std::optional<QString> current) {
        if (!self)
            return;
        self->m_checking = false;
        // The watch may have ended while the network was read.
        if (!self->m_checkSocketStatusTimer.isActive())
            return;
        // Both conditions must hold. With the socket still connected but the computer moved to
        // "Home", same is false and the link counts as lost; a missing session counts as a closed
        // socket.
        const bool same = self->isOnCameraAccessPoint(current);
        const bool disconnected = !self->m_services.session || !self->m_services.session->isSocketConnected();
        VLOG_DEBUG(QStringLiteral("isSSIDChange: ") + flag(!same) + QStringLiteral(", currentSSID: ")
                   + current.value_or(QString()) + QStringLiteral(", isSocketDisconnect: ") + flag(disconnected));
        if (same && !disconnected) {
            if (auto* front = self->m_delegate.get())
                front->updateConnectStatus(false);
            // Brings the form back after a successful rejoin, but not while a write is being
            // waited for or the failure message is showing.
            if (!self->m_connectionTimer.isActive() && !self->wifiConnectionFailView->isVisible())
                self->showPanel(self->connectWifiView);
            return;
        }
        if (auto* front = self->m_delegate.get())
            front->updateConnectStatus(true);
        // The old socket is closed first so that the rejoin starts from a clean state. The timer
        // must then stop before the loop begins, since a running timer would be read there as a
        // connection made.
        if (self->m_services.session)
            self->m_services.session->disconnectSocket();
        self->m_checkSocketStatusTimer.stop();
        self->needToReconnectSSIDFromWifiListDiscovery();
    };
    // Without a Wi-Fi client the answer is "no network", posted through the event loop so that it
    // still comes after this method returns.
    if (m_services.wifi)
        m_services.wifi->fetchCurrentSSID(check);
    else
        QMetaObject::invokeMethod(this, [check] { check(std::nullopt); }, Qt::QueuedConnection);
}

// Makes one attempt, which either connects the socket or, on a wrong network, joins the camera's
// network and leaves the connecting to the next attempt. Joining therefore uses up a try: attempt
// 1 may join, attempts 2 and 3 connect, and a fourth call gives up.
void APWifiConnectVC::startTCPConnection()
{
    VLOG_INFO(QStringLiteral("startTCPConnection start, retryCount%1").arg(m_retryCount));
    QPointer<APWifiConnectVC> self(this);
    const auto check = [self](std::optional<QString> current) {
        if (!self)
            return;
        if (self->isOnCameraAccessPoint(current) && self->m_services.session) {
            VLOG_INFO(QStringLiteral("makeTCPconnectionToAPCamera start, retryCount%1").arg(self->m_retryCount));
            self->m_services.session->makeTCPconnectionToAPCamera([self] {
                if (!self)
                    return;
                VLOG_INFO(QStringLiteral("makeTCPconnectionToAPCamera finish, retryCount%1").arg(self->m_retryCount));
                // The wait leaves time for didconnectToHostSuccess to restart the check. If the
                // check is still idle after 2 s, the attempt has failed and the next one is
                // counted.
                QTimer::singleShot(Timing::ms(kAfterConnectTicksSeconds), self, [self] {
                    // A connection restarted the watch (didconnectToHostSuccess).
                    if (!self || self->m_checkSocketStatusTimer.isActive() || self->m_retryCount > kMaximumRetries)
                        return;
                    VLOG_INFO(QStringLiteral("needToReconnectSSIDFromWifiListDiscovery + 2.0, retryCount%1")
                                  .arg(self->m_retryCount));
                    self->needToReconnectSSIDFromWifiListDiscovery();
                });
            });
            return;
        }
        const QString text = QStringLiteral("currentSSID: ") + current.value_or(QString())
            + QStringLiteral(" is not currentDevice, retryCount%1").arg(self->m_retryCount);
        VLOG_ERROR(text);
        const auto retryLater = [self, text] {
            if (!self)
                return;
            VLOG_ERROR(text);
            // The reply does not say whether the join worked, so after 5 s the next attempt reads
            // the current network again and decides from that. Passing the step as context drops
            // the timer if the step is deleted.
            QTimer::singleShot(Timing::ms(kAfterJoinSeconds), self, [self] {
                if (!self || self->m_retryCount > kMaximumRetries)
                    return;
                VLOG_INFO(QStringLiteral("needToReconnectSSIDFromWifiListDiscovery + 5.0, retryCount%1")
                              .arg(self->m_retryCount));
                self->needToReconnectSSIDFromWifiListDiscovery();
            });
        };
        if (self->m_services.wifi)
            self->m_services.wifi->connnectToSelectedNetwork(self->m_accessPointName, self->m_passphrase.value(),
                                                             retryLater);
        else
            QMetaObject::invokeMethod(self, retryLater, Qt::QueuedConnection);
    };
    if (m_services.wifi)
        m_services.wifi->fetchCurrentSSID(check);
    else
        QMetaObject::invokeMethod(this, [check] { check(std::nullopt); }, Qt::QueuedConnection);
}

// The count rises before it is compared. Starting from 0, calls 1 to 3 each start an attempt and
// call 4 reports the problem; a later call shows only the progress panel, so the alert is not
// repeated.
void APWifiConnectVC::needToReconnectSSIDFromWifiListDiscovery()
{
    showPanel(wifiConnectingView);
    ++m_retryCount;
    VLOG_DEBUG(QStringLiteral("needToReconnectSSIDFromWifiListDiscovery, retryCount%1").arg(m_retryCount));
    if (m_retryCount <= kMaximumRetries) {
        VLOG_DEBUG(QStringLiteral("needToReconnectSSIDFromWifiListDiscovery, retryCount < 4: %1").arg(m_retryCount));
        startTCPConnection();
    } else if (m_retryCount == kMaximumRetries + 1) {
        VLOG_DEBUG(QStringLiteral("needToReconnectSSIDFromWifiListDiscovery, retryCount > 4: %1").arg(m_retryCount));
        networkProblem();
    }
}

void APWifiConnectVC::networkProblem()
{
    // Must come before the change of network, which the link check would otherwise see as another
    // loss.
    stopSessionWatch();
    // Back onto the home network: the one typed here, or, before one was typed, the one the computer was on
    // (its saved settings as they stand: an empty password must never replace the one it keeps).
    if (m_services.wifi && m_services.session) {
        if (!m_services.session->ssidUsername.isEmpty())
            m_services.wifi->connnectToSelectedNetwork(m_services.session->ssidUsername,
                                                       m_services.session->ssidPassword(), {});
        else
            m_services.wifi->rejoinSavedNetwork(m_services.cameras->wifiSSID, QString());
    }
    // The alert's answer does not matter: closing it leaves the wizard, provided this step still
    // exists.
    QPointer<APWifiConnectVC> self(this);
    Alert::shared().showDoneAlert(AlertPresenter::system, AlertStyle::informational,
                                  localized(MessageText::networkProblem),
                                  localized(MessageText::relaunchForNetworkProblem), [self](bool) {
                                      if (self)
                                          self->leave(false);
                                  });
}

void APWifiConnectVC::cancelBtnAction()
{
    leave(true);
}

void APWifiConnectVC::wifiConnCancelBtnIBAction()
{
    leave(false);
}

// Only the form's Cancel passes true; the progress panel's Cancel and the network alert leave the
// socket as it is. The watch ends before the socket closes, so the closing is not taken for a lost
// link. The segue comes last because it can close the wizard, and nothing after it touches this
// step.
void APWifiConnectVC::leave(bool disconnect)
{
    stopSessionWatch();
    if (disconnect && m_services.session)
        m_services.session->disconnectSocket();
    if (m_homeSegue)
        m_homeSegue();
}

// May run more than once, for example in leave and again in the destructor. Each registration is
// cleared only if it still names this step, so a step that has registered itself since then keeps
// its place. A network read still under way finds the timer stopped and does nothing.
void APWifiConnectVC::stopSessionWatch()
{
    m_checkSocketStatusTimer.stop();
    m_connectionTimer.stop();
    if (m_services.session) {
        m_services.session->invalidateAliveTimer();
        if (m_services.session->wifiDiscoveryDelegate.get() == this)
            m_services.session->wifiDiscoveryDelegate = nullptr;
    }
    if (m_services.wifi && m_services.wifi->wifiListDiscoveryDelegate == this)
        m_services.wifi->wifiListDiscoveryDelegate = nullptr;
}
