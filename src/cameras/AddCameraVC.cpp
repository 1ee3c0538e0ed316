/*
 * Adds a camera by its IP address in two steps. The first checks the address, probes it with a
 * plain TCP connection and requests the camera's information, which is kept in dict. The second
 * takes a name and an optional passcode, reconnects the shared command connection, and sends the
 * name once the camera's passcode check has passed, then the passcode. Only when the camera has
 * confirmed what was sent is the record stored and the sheet closed. The connection reports back
 * through the delegate methods, and the waiting flags tell which report belongs to which stage.
 */
#include "AddCameraVC.h"

#include "CameraPasscodePanel.h"

#include "camera/wifi/CamModel.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraDataProvider.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/UUEncodeLogic.h"
#include "core/InstallSettings.h"
#include "core/MainThread.h"
#include "core/NetworkGuard.h"
#include "core/Singleton.h"
#include "core/StringHelpers.h"
#include "core/Timing.h"
#include "store/CameraManagedObject.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/LoaderView.h"
#include "widgets/DialogLook.h"
#include "AddCameraVCDelegate.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QVBoxLayout>

namespace {
// Limits the TCP connect only; the information request that follows is not under this timer.
constexpr double kProbeSeconds = 5.0;
// Covers the name and the passcode change together, since the timer is not restarted between them.
// Only a passcode retry starts it afresh.
constexpr double kRenameSeconds = 10.0;
constexpr int kPasscodeMaxLength = 4;
constexpr int kMaximumTries = 4;

QFrame* card(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// One row of the sheet: a caption in the caption column, then the field.
QLineEdit* field(QFrame* frame, const char* name, const QString& caption, const QString& placeholder)
{
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* label = new QLabel(caption, frame);
    DialogLook::applyCaption(label);
    layout->addWidget(label);
    auto* edit = new QLineEdit(frame);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    DialogLook::applyField(edit);
    layout->addWidget(edit, 1);
    return edit;
}

QHBoxLayout* buttonRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch();
    return row;
}
}

AddCameraVC::AddCameraVC(QWidget* parent)
    : QWidget(parent)
    , camSocketConnection(CamSocketConnection::shared())
{
    setObjectName(QStringLiteral("AddCameraVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("AddCameraVC { background: white; }"));
    setMinimumWidth(520);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(32, 24, 32, 24);
    root->setSpacing(16);
    auto* title = new QLabel(tr("Add Camera"), this);
    title->setObjectName(QStringLiteral("addCameraTitle"));
    title->setAlignment(Qt::AlignHCenter);
    DialogLook::applyTitle(title);
    root->addWidget(title);

    addCameraView = card(this, "addCameraView");
    auto* addLayout = new QVBoxLayout(addCameraView);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->setSpacing(12);
    auto* hint = new QLabel(tr("Enter the IP address of a camera on this network."), addCameraView);
    hint->setAlignment(Qt::AlignHCenter);
    DialogLook::applyNote(hint);
    addLayout->addWidget(hint);
    ipAddressView = card(addCameraView, "ipAddressView");
    ipAddressTextField = field(ipAddressView, "ipAddressTextField", tr("IP address"), tr("e.g. 192.168.1.20"));
    ipAddressTextField->setClearButtonEnabled(true);
    auto* clearBtn = new QPushButton(tr("Clear"), ipAddressView);
    clearBtn->setObjectName(QStringLiteral("clearBtn"));
    clearBtn->hide(); // the field's own clear button does this
    addLayout->addWidget(ipAddressView);
    progressText = new QLabel(addCameraView);
    progressText->setObjectName(QStringLiteral("progressText"));
    progressText->setTextFormat(Qt::PlainText);
    progressText->setAlignment(Qt::AlignHCenter);
    DialogLook::applyNote(progressText);
    progressText->hide();
    addLayout->addWidget(progressText);
    root->addWidget(addCameraView);

    // The second step is built now but stays hidden until getCameraInfo() has an answer and swaps
    // the two cards.
    saveCameraView = card(this, "saveCameraView");
    auto* saveLayout = new QVBoxLayout(saveCameraView);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    saveLayout->setSpacing(12);
    cameraNameView = card(saveCameraView, "cameraNameView");
    cameraNameText = field(cameraNameView, "cameraNameText", tr("Camera name"), tr("Camera name"));
    saveLayout->addWidget(cameraNameView);
    passwordView = card(saveCameraView, "passwordView");
    secureText = field(passwordView, "secureText", tr("New passcode"), tr("Optional, up to 4 digits"));
    secureText->setEchoMode(QLineEdit::Password);
    saveLayout->addWidget(passwordView);
    saveCameraView->hide();
    root->addWidget(saveCameraView);
    root->addStretch();

    auto* buttons = buttonRow();
    cancelBtn = new QPushButton(tr("Cancel"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    DialogLook::applySecondaryButton(cancelBtn);
    nextBtn = new QPushButton(tr("Next"), this);
    nextBtn->setObjectName(QStringLiteral("nextBtn"));
    DialogLook::applyPrimaryButton(nextBtn);
    connectBtn = new QPushButton(tr("Connect"), this);
    connectBtn->setObjectName(QStringLiteral("connectBtn"));
    DialogLook::applyPrimaryButton(connectBtn);
    connectBtn->hide();
    buttons->addWidget(cancelBtn);
    buttons->addWidget(nextBtn);
    buttons->addWidget(connectBtn);
    root->addLayout(buttons);

    m_panel = new CameraPasscodePanel(this);
    connect(m_panel->passcodeConnectBtn, &QPushButton::clicked, this, &AddCameraVC::passcodeConnectAction);
    connect(m_panel->passwordTextField, &QLineEdit::returnPressed, this, &AddCameraVC::passcodeConnectAction);
    connect(m_panel->passcodeCancelBtn, &QPushButton::clicked, this, &AddCameraVC::passcodeCancelAction);

    connect(nextBtn, &QPushButton::clicked, this, &AddCameraVC::nextBtnAction);
    connect(ipAddressTextField, &QLineEdit::returnPressed, this, &AddCameraVC::nextBtnAction);
    connect(clearBtn, &QPushButton::clicked, this, &AddCameraVC::clearBtnAction);
    connect(connectBtn, &QPushButton::clicked, this, &AddCameraVC::connectBtnAction);
    connect(cancelBtn, &QPushButton::clicked, this, &AddCameraVC::cancelBtnAction);

    m_renameTimeout.setSingleShot(true);
    connect(&m_renameTimeout, &QTimer::timeout, this, &AddCameraVC::renameTimedOut);
    // Its timeout is not connected here: the handler needs the socket of the current probe, so
    // nextBtnAction() connects it for each try.
    m_probeTimeout.setSingleShot(true);
    // The connection is shared, so its reports come to this sheet from here until the destructor
    // releases it.
    camSocketConnection.setCamSocketConnectionDelegate(this);
}

// The connection can outlive the sheet, so the sheet withdraws as its delegate and leaves no mark
// of a typed passcode behind for the next user of the connection.
AddCameraVC::~AddCameraVC()
{
    camSocketConnection.clearUserEntertedPasscode();
    camSocketConnection.releaseCamSocketConnectionDelegate(this);
}

void AddCameraVC::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

void AddCameraVC::warn(const QString& title, const QString& message)
{
    // The alert may be answered after the sheet has gone, so the answer must not rely on a plain
    // this.
    QPointer<AddCameraVC> self(this);
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, title, message, [self](bool) {
        // Either step can be tried again once the alert is answered.
        if (self) {
            self->nextBtnclicked = false;
            self->connectBtnClicked = false;
        }
    });
}

// The address field is locked during the search, so its text still matches the address being
// probed.
void AddCameraVC::showWaiting(bool waiting)
{
    progressText->setText(waiting ? tr("Looking for a camera at %1…").arg(ipAddressTextField->text()) : QString());
    progressText->setVisible(waiting);
    nextBtn->setEnabled(!waiting);
    ipAddressTextField->setEnabled(!waiting);
}

void AddCameraVC::nextBtnAction()
{
    if (nextBtnclicked)
        return;
    // Stays set until an alert is answered or the sheet is cancelled, so Enter in the field and a
    // click on Next cannot start two probes.
    nextBtnclicked = true;
    exsitingStatus = false;
    const QString ipAddress = ipAddressTextField->text();
    if (!Utilize::shared().isValidIPAddress(ipAddress)) {
        warn(tr("Invalid IP address"), tr("Please enter valid Camera IP address"));
        return;
    }
    // Done before the probe, so a camera already in the list is not contacted again.
    for (const CamModel& camera : camSocketConnection.uPnPDiscovery().arrDevices) {
        if (camera.cameraIPAddress == ipAddress) {
            exsitingStatus = true;
            warn(tr("IP address exists"), tr("Entered IP address already in list"));
            return;
        }
    }
    // Does a camera answer there? Asked without waiting; the sheet says what it is doing meanwhile.
    showWaiting(true);
    delete m_probe;
    auto* probe = new QTcpSocket(this);
    m_probe = probe;
    const int port = InstallSettings::shared().integer(QString(CameraConnectionKeys::kCommandPort),
                                                       CameraConnectionKeys::kCommandPortDefault);
    // One of three outcomes ends the probe: connected, error or time-out. The first two detach and
    // stop the timer before anything else, so that the time-out cannot report the same try a
    // second time.
    connect(probe, &QTcpSocket::connected, this, [this, probe, ipAddress] {
        m_probeTimeout.disconnect(this);
        m_probeTimeout.stop();
        // The connection only had to show that something listens on the command port; the
        // information is asked for separately.
        probe->abort();
        probe->deleteLater();
        probeAnswered(ipAddress);
    });
    connect(probe, &QTcpSocket::errorOccurred, this, [this, probe, ipAddress] {
        m_probeTimeout.disconnect(this);
        m_probeTimeout.stop();
        VLOG_ERROR(QStringLiteral("error = ") + probe->errorString());
        probe->deleteLater();
        probeFailed(ipAddress, QString());
    });
    // The handler left by an earlier try holds that try's socket. Without this it would run again
    // beside the new one.
    m_probeTimeout.disconnect(this);
    connect(&m_probeTimeout, &QTimer::timeout, this, [this, probe, ipAddress] {
        probe->abort();
        probe->deleteLater();
        probeFailed(ipAddress, QString());
    });
    // Started whether or not a connect follows: for an address that NetworkGuard does not allow,
    // this timer alone ends the wait, after 5 seconds.
    m_probeTimeout.start(Timing::ms(kProbeSeconds));
    // An address this machine keeps its camera traffic away from is probed like one where nothing answers.
    if (NetworkGuard::allows(ipAddress))
        probe->connectToHost(QHostAddress(ipAddress), quint16(port));
}

void AddCameraVC::probeAnswered(const QString& ipAddress)
{
    getCameraInfo(ipAddress);
}

// An empty reason means that nothing answered and gives the general advice; any other text is
// shown as it is. Next works again only after the alert is answered, because warn() clears the
// flag then.
void AddCameraVC::probeFailed(const QString& ipAddress, const QString& reason)
{
    showWaiting(false);
    if (reason.isEmpty())
        warn(tr("No camera found"),
             tr("No camera answers at %1. Check the address, and that the camera is switched on and on this network.")
                 .arg(ipAddress));
    else
        warn(tr("Not a usable camera"), reason);
}

void AddCameraVC::getCameraInfo(const QString& ipAddress)
{
    // The sheet may be closed while the request is under way. The pointer is tested inside
    // onMain(), on the thread where widgets are used and destroyed.
    QPointer<AddCameraVC> self(this);
    camSocketConnection.dataProvider().requestCameraInfo(
        ipAddress, [self, ipAddress](bool success, const QVariantMap& info, const DeviceRequestError& error) {
        onMain([self, ipAddress, success, info, error] {
            if (!self)
                return;
            // A success without any information counts as a failure, since the next step needs the
            // camera's name and identifiers.
            if (success && !info.isEmpty()) {
                self->showWaiting(false);
                // Kept for later: reconnectCommandConnection() takes the MAC address and UDID from
                // it, and saveCamera() builds the stored record from it.
                self->dict = info;
                self->cameraNameText->setText(info.value(QStringLiteral("deviceName")).toString());
                self->addCameraView->hide();
                self->nextBtn->hide();
                self->saveCameraView->show();
                self->connectBtn->show();
                return;
            }
            VLOG_ERROR(QStringLiteral("error = ") + (error.isError() ? error.message : QStringLiteral("nil")));
            // Separates a silent address from a device that answered with something unusable, so
            // that the user knows whether to check the address or the device.
            if (error.kind == DeviceRequestError::Kind::NoResponse)
                self->probeFailed(ipAddress, QString());
            else
                self->probeFailed(ipAddress, tr("A device answered at %1, but not with camera information Velmo can "
                                                "use.").arg(ipAddress));
        });
    });
}

// Checks the entries, then starts the reconnect and the time-out. Nothing is sent to the camera
// from here: the name waits for the passcode check, and the passcode waits for the name to be
// confirmed.
void AddCameraVC::connectBtnAction()
{
    if (connectBtnClicked)
        return;
    connectBtnClicked = true;
    const QString name = cameraNameText->text();
    const QString passcode = secureText->text();
    if (name.isEmpty()) {
        // No alert is shown for an empty name, so the flag has to be released here; in the other
        // refusals warn() releases it.
        connectBtnClicked = false;
        return;
    }
    if (!isAlphanumericOnly(name)) {
        warn(tr("Invalid Camera name"), tr("Please enter alphanumeric value only"));
        return;
    }
    if (!passcode.isEmpty()) {
        // Digits are checked before the length, so "12a45" is reported as not numeric and "12345"
        // as too long. An empty passcode skips both checks and leaves the camera's passcode as it
        // is.
        if (!isDigitsOnly(passcode)) {
            warn(tr("Invalid password"), tr("Please enter numeric value only"));
            return;
        }
        if (passcode.size() > kPasscodeMaxLength) {
            warn(tr("Invalid password"), tr("Maximum 4 characters are allowed in Password field"));
            return;
        }
    }
    // Held until the name is confirmed; updateCameraNameMessage() then looks here to decide
    // whether a second change is needed.
    m_passcode.set(passcode);
    camNameUpdatedToCam = false;
    onMain(this, [this] { reconnectCommandConnection(); });
    sendCameraName();
    startRenameTimeout();
}

void AddCameraVC::reconnectCommandConnection()
{
    // A new attempt starts with all its tries, whatever an earlier one used up.
    camSocketConnection.resetCameraPassCodeFailCount();
    camSocketConnection.connectTo(ipAddressTextField->text(), dict.value(QStringLiteral("deviceMacAddress")).toString(),
                                  dict.value(QStringLiteral("deviceUDID")).toString());
}

// Only marks the name as due; updateCameraStatusWithStatus() sends it.
void AddCameraVC::sendCameraName()
{
    // The camera takes the change once the reconnected connection has passed its passcode check.
    m_nameWaiting = true;
}

void AddCameraVC::sendCameraPasscode()
{
    // The name half is switched off here, as the passcode half is when the name is sent, so the
    // camera is given one change at a time. A change that cannot start is only logged; the running
    // time-out then ends the attempt unless the connection reports the failure sooner.
    if (!camSocketConnection.startCameraChange(false, QString(), true, m_passcode.value()))
        VLOG_ERROR(QStringLiteral("The camera passcode could not be sent"));
}

// A good status while a name is due means that the connection can take the change. Other reports
// are ignored, among them those that arrive after a cancel or a time-out has cleared the flag.
void AddCameraVC::updateCameraStatusWithStatus(bool status, const QString& ipAddress)
{
    Q_UNUSED(ipAddress);
    if (!status || !m_nameWaiting)
        return;
    // Cleared before sending, so that a further good status does not send the name again.
    m_nameWaiting = false;
    if (!camSocketConnection.startCameraChange(true, UUEncodeLogic().encodeString(cameraNameText->text()), false,
                                               QString()))
        VLOG_ERROR(QStringLiteral("The camera name could not be sent"));
}

// Runs each time the camera refuses the connection's passcode during an add. It pauses the
// time-out and asks the user, or gives up after the last try. Reports for another address, or when
// no name is due, are ignored.
void AddCameraVC::cameraPasscodeCheckFailWithIpAddress(const QString& ipAddress)
{
    if (!m_nameWaiting || ipAddress != camSocketConnection.connectedIPAddress())
        return;
    // The camera is protected by a passcode we do not have: ask for it, as the grid does.
    const bool typedRefused = camSocketConnection.userEntertedPasscode();
    // The flag was read just above because this call clears it. It decides whether the panel says
    // that a typed passcode was refused or simply asks for one.
    camSocketConnection.clearUserEntertedPasscode();
    // The user may take any time to type; passcodeConnectAction() starts the time-out again.
    m_renameTimeout.stop();
    LoaderView::shared().hideLoader();
    if (camSocketConnection.cameraPassCodeFailCount() >= kMaximumTries) {
        VLOG_DEBUG(QStringLiteral("camSocketConnection.cameraPassCodeFailCount == 4"));
        m_panel->hidePanel();
        camSocketConnection.resetCameraPassCodeFailCount();
        camSocketConnection.disconnectSocket();
        // The name must not go out on a later connection that this attempt did not start.
        m_nameWaiting = false;
        warn(QString(), tr("Reached maximum tries. Please try again."));
        return;
    }
    if (typedRefused)
        m_panel->showRefused(kMaximumTries - camSocketConnection.cameraPassCodeFailCount());
    else
        m_panel->showAsking();
    m_panel->passwordTextField->clear();
    m_panel->showOver(this);
    m_panel->passwordTextField->setFocus();
}

// Without a usable entry nothing is sent and the time-out stays stopped. After a retry
// m_nameWaiting is still set, so the name follows as soon as the passcode is accepted.
void AddCameraVC::passcodeConnectAction()
{
    const std::optional<QString> passcode = m_panel->takeEntry();
    if (!passcode)
        return;
    camSocketConnection.retryPasscode(*passcode);
    startRenameTimeout();
}

// Gives up the attempt but keeps the sheet open with its entries. The count and the typed mark are
// cleared so that the next Connect begins as a first try. The time-out needs no stop, having been
// stopped when the panel was shown.
void AddCameraVC::passcodeCancelAction()
{
    m_panel->hidePanel();
    camSocketConnection.clearUserEntertedPasscode();
    camSocketConnection.resetCameraPassCodeFailCount();
    camSocketConnection.disconnectSocket();
    m_nameWaiting = false;
    connectBtnClicked = false;
}

void AddCameraVC::startRenameTimeout()
{
    LoaderView::shared().showLoader(this, tr("Changing name"));
    // Starting a running timer gives it the full 10 seconds again.
    m_renameTimeout.start(Timing::ms(kRenameSeconds));
}

// Ends an attempt that was not confirmed, either from the timer or at once from
// cameraChangeFailedWithReason(). The flags are cleared first, so a late good status does not send
// the name and Connect can be used again.
void AddCameraVC::renameTimedOut()
{
    connectBtnClicked = false;
    m_nameWaiting = false;
    m_passcodeWaiting = false;
    // Set only while no confirmation is outstanding. It goes back to false when the passcode is
    // sent, so a failure of that second change is reported too.
    if (camNameUpdatedToCam)
        return;
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                              tr("Failed to change camera details."));
    LoaderView::shared().hideLoaderAfterDelay();
}

void AddCameraVC::cameraChangeFailedWithReason(const QString& reason)
{
    // The connection ended the name or passcode change: say so now rather than at the time-out.
    if (!m_renameTimeout.isActive())
        return;
    VLOG_ERROR(QStringLiteral("Adding the camera failed: ") + reason);
    // Stopped before the direct call, or the same failure would be announced again when the time
    // ran out.
    m_renameTimeout.stop();
    renameTimedOut();
}

// Called for both confirmations; m_passcodeWaiting tells them apart. With a passcode entered, the
// first call sends it and the second saves the camera. Without one, the first call saves at once.
void AddCameraVC::updateCameraNameMessage()
{
    camNameUpdatedToCam = true;
    LoaderView::shared().hideLoaderAfterDelay();
    if (m_passcodeWaiting) {
        m_passcodeWaiting = false;
        m_renameTimeout.stop();
        // The connection has kept the passcode the camera took, for the camera's later connections.
        m_passcode.set(QString());
        saveCamera();
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                                  tr("Camera passcode updated successfully."));
        return;
    }
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                              tr("Camera name updated successfully"));
    // Has to come before sendCameraPasscode(), which starts a new change on the same connection.
    camSocketConnection.cancelCameraChange();
    if (!m_passcode.isEmpty()) {
        m_passcodeWaiting = true;
        // The passcode is now the change awaiting confirmation, so renameTimedOut() must treat the
        // attempt as unfinished.
        camNameUpdatedToCam = false;
        sendCameraPasscode();
        return;
    }
    m_renameTimeout.stop();
    saveCamera();
}

void AddCameraVC::saveCamera()
{
    // dict still holds the name the camera had when it was asked. Replacing it here gives the new
    // name to both the stored record and the delegate.
    dict.insert(QStringLiteral("deviceName"), cameraNameText->text());
    CameraManagedObject::shared().addCameraDetails(CamModel(dict).record());
    onMain(this, [this] { finishAddCamera(); });
}

void AddCameraVC::finishAddCamera()
{
    // With no delegate, or one that does not implement the interface, the cast gives null and the
    // sheet simply closes.
    if (auto* d = dynamic_cast<AddCameraVCDelegate*>(m_delegate.data()))
        d->dismissViewFromAddCamera(dict);
    close();
}

void AddCameraVC::clearBtnAction()
{
    ipAddressTextField->clear();
}

// The way out without a camera: the delegate is told only that the sheet closes, whereas
// finishAddCamera() hands it the new camera's details.
void AddCameraVC::closeSheet()
{
    if (auto* d = dynamic_cast<AddCameraVCDelegate*>(m_delegate.data()))
        d->closeViewFromAddCamera();
    close();
}

void AddCameraVC::closeBtnAction()
{
    // Stopped first, so that a failure alert does not appear for a sheet the user has already
    // left.
    m_renameTimeout.stop();
    closeSheet();
}

void AddCameraVC::cancelBtnAction()
{
    // Both steps are released, so neither button stays blocked if the same sheet is shown again.
    nextBtnclicked = false;
    connectBtnClicked = false;
    closeBtnAction();
}
