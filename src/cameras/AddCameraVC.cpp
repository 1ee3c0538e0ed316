#include "AddCameraVC.h"

#include "camera/wifi/CamModel.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraDataProvider.h"
#include "camera/wifi/PasscodeStore.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/UUEncodeLogic.h"
#include "core/InstallSettings.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "core/StringHelpers.h"
#include "core/Timing.h"
#include "store/CameraManagedObject.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/LoaderView.h"
#include "widgets/ViewStyleExtensions.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QVBoxLayout>

namespace {
constexpr double kProbeSeconds = 5.0;
constexpr double kRenameSeconds = 10.0;
constexpr int kPasscodeMaxLength = 4;

QFrame* card(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

QLineEdit* field(QFrame* frame, const char* name, const QString& placeholder)
{
    auto* layout = new QHBoxLayout(frame);
    auto* edit = new QLineEdit(frame);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setFrame(false);
    layout->addWidget(edit);
    return edit;
}
}

AddCameraVC::AddCameraVC(QWidget* parent)
    : QWidget(parent)
    , camSocketConnection(CamSocketConnection::shared())
{
    setObjectName(QStringLiteral("AddCameraVC"));
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Add Camera"), this);
    root->addWidget(title);

    addCameraView = card(this, "addCameraView");
    auto* addLayout = new QVBoxLayout(addCameraView);
    addLayout->addWidget(new QLabel(tr("Enter the camera's IP address"), addCameraView));
    ipAddressView = card(addCameraView, "ipAddressView");
    ipAddressTextField = field(ipAddressView, "ipAddressTextField", tr("IP address"));
    auto* clearBtn = new QPushButton(tr("Clear"), ipAddressView);
    clearBtn->setObjectName(QStringLiteral("clearBtn"));
    ipAddressView->layout()->addWidget(clearBtn);
    addLayout->addWidget(ipAddressView);
    nextBtn = new QPushButton(tr("Next"), addCameraView);
    nextBtn->setObjectName(QStringLiteral("nextBtn"));
    addLayout->addWidget(nextBtn);
    root->addWidget(addCameraView);

    saveCameraView = card(this, "saveCameraView");
    auto* saveLayout = new QVBoxLayout(saveCameraView);
    saveLayout->addWidget(new QLabel(tr("Camera name"), saveCameraView));
    cameraNameView = card(saveCameraView, "cameraNameView");
    cameraNameText = field(cameraNameView, "cameraNameText", tr("Camera name"));
    saveLayout->addWidget(cameraNameView);
    saveLayout->addWidget(new QLabel(tr("Passcode (optional)"), saveCameraView));
    passwordView = card(saveCameraView, "passwordView");
    secureText = field(passwordView, "secureText", tr("Passcode"));
    secureText->setEchoMode(QLineEdit::Password);
    secureText->setStyleSheet(QStringLiteral("background: rgb(240, 240, 240);"));
    saveLayout->addWidget(passwordView);
    connectBtn = new QPushButton(tr("Connect"), saveCameraView);
    connectBtn->setObjectName(QStringLiteral("connectBtn"));
    saveLayout->addWidget(connectBtn);
    saveCameraView->hide();
    root->addWidget(saveCameraView);

    cancelBtn = new QPushButton(tr("Cancel"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setStyleSheet(QStringLiteral("border: 1px solid rgb(61, 38, 140); border-radius: 15px; padding: 6px 18px;"));
    root->addWidget(cancelBtn);
    root->addStretch();

    for (QWidget* view : {static_cast<QWidget*>(addCameraView), static_cast<QWidget*>(saveCameraView)})
        applyRoundedWhiteStyle(view);
    for (QWidget* view : {ipAddressView, cameraNameView, passwordView})
        applyCardStyle(view);

    connect(nextBtn, &QPushButton::clicked, this, &AddCameraVC::nextBtnAction);
    connect(ipAddressTextField, &QLineEdit::returnPressed, this, &AddCameraVC::nextBtnAction);
    connect(clearBtn, &QPushButton::clicked, this, &AddCameraVC::clearBtnAction);
    connect(connectBtn, &QPushButton::clicked, this, &AddCameraVC::connectBtnAction);
    connect(cancelBtn, &QPushButton::clicked, this, &AddCameraVC::cancelBtnAction);

    m_renameTimeout.setSingleShot(true);
    connect(&m_renameTimeout, &QTimer::timeout, this, &AddCameraVC::renameTimedOut);
    camSocketConnection.camSocketConnectionDelegate = this;
}

AddCameraVC::~AddCameraVC()
{
    if (camSocketConnection.camSocketConnectionDelegate.get() == this)
        camSocketConnection.camSocketConnectionDelegate = nullptr;
}

void AddCameraVC::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

void AddCameraVC::warn(const QString& title, const QString& message)
{
    QPointer<AddCameraVC> self(this);
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, title, message, [self](bool) {
        // Either step can be tried again once the alert is answered.
        if (self) {
            self->nextBtnclicked = false;
            self->connectBtnClicked = false;
        }
    });
}

void AddCameraVC::nextBtnAction()
{
    if (nextBtnclicked)
        return;
    nextBtnclicked = true;
    exsitingStatus = false;
    const QString ipAddress = ipAddressTextField->text();
    if (!Utilize::shared().isValidIPAddress(ipAddress)) {
        warn(tr("Invalid IP address"), tr("Please enter valid Camera IP address"));
        return;
    }
    QTcpSocket probe;
    const int port = InstallSettings::shared().integer(QString(CameraConnectionKeys::kCommandPort),
                                                       CameraConnectionKeys::kCommandPortDefault);
    probe.connectToHost(QHostAddress(ipAddress), quint16(port));
    if (!probe.waitForConnected(Timing::ms(kProbeSeconds))) {
        VLOG_ERROR(QStringLiteral("error = ") + probe.errorString());
        warn(tr("Invalid IP address"), tr("Please enter valid Camera IP address"));
        return;
    }
    for (const CamModel& camera : camSocketConnection.uPnPDiscovery().arrDevices) {
        if (camera.cameraIPAddress == ipAddress) {
            exsitingStatus = true;
            probe.abort();
            warn(tr("IP address exists"), tr("Entered IP address already in list"));
            return;
        }
    }
    probe.abort();
    getCameraInfo(ipAddress);
}

void AddCameraVC::getCameraInfo(const QString& ipAddress)
{
    QPointer<AddCameraVC> self(this);
    camSocketConnection.dataProvider().requestCameraInfo(
        ipAddress, [self](bool success, const QVariantMap& info, const DeviceRequestError& error) {
        onMain([self, success, info, error] {
            if (!self)
                return;
            if (success && !info.isEmpty()) {
                self->dict = info;
                self->cameraNameText->setText(info.value(QStringLiteral("deviceName")).toString());
                self->addCameraView->hide();
                self->saveCameraView->show();
                return;
            }
            VLOG_ERROR(QStringLiteral("error = ") + (error.isError() ? error.message : QStringLiteral("nil")));
            Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Connection Failed"),
                                      tr("Camera failed to connect"), [self](bool) {
                if (self)
                    self->closeBtnAction();
            });
        });
    });
}

void AddCameraVC::connectBtnAction()
{
    if (connectBtnClicked)
        return;
    connectBtnClicked = true;
    const QString name = cameraNameText->text();
    const QString passcode = secureText->text();
    if (name.isEmpty()) {
        connectBtnClicked = false;
        return;
    }
    if (!isAlphanumericOnly(name)) {
        warn(tr("Invalid Camera name"), tr("Please enter alphanumeric value only"));
        return;
    }
    if (!passcode.isEmpty()) {
        if (!isDigitsOnly(passcode)) {
            warn(tr("Invalid password"), tr("Please enter numeric value only"));
            return;
        }
        if (passcode.size() > kPasscodeMaxLength) {
            warn(tr("Invalid password"), tr("Maximum 4 characters are allowed in Password field"));
            return;
        }
    }
    m_passcode.set(passcode);
    camNameUpdatedToCam = false;
    onMain(this, [this] { reconnectCommandConnection(); });
    sendCameraName();
    startRenameTimeout();
}

void AddCameraVC::reconnectCommandConnection()
{
    const QString ipAddress = ipAddressTextField->text();
    if (!camSocketConnection.gcdSocket)
        camSocketConnection.createSocket();
    camSocketConnection.disconnectSocket();
    camSocketConnection.step = 0;
    camSocketConnection.aliveTimer.stop();
    camSocketConnection.connectedIPAddress = ipAddress;
    camSocketConnection.macAddress = dict.value(QStringLiteral("deviceMacAddress")).toString();
    camSocketConnection.makeTCPconnectionToDeviceWithIPAddress(ipAddress);
}

void AddCameraVC::sendCameraName()
{
    // The camera takes the change once the reconnected connection has passed its passcode check.
    m_nameWaiting = true;
}

void AddCameraVC::sendCameraPasscode()
{
    if (!camSocketConnection.startCameraChange(false, QString(), true, m_passcode.value()))
        VLOG_ERROR(QStringLiteral("The camera passcode could not be sent"));
}

void AddCameraVC::updateCameraStatusWithStatus(bool status, const QString& ipAddress)
{
    Q_UNUSED(ipAddress);
    if (!status || !m_nameWaiting)
        return;
    m_nameWaiting = false;
    if (!camSocketConnection.startCameraChange(true, UUEncodeLogic().encodeString(cameraNameText->text()), false,
                                               QString()))
        VLOG_ERROR(QStringLiteral("The camera name could not be sent"));
}

void AddCameraVC::startRenameTimeout()
{
    LoaderView::shared().showLoader(this, tr("Changing name"));
    m_renameTimeout.start(Timing::ms(kRenameSeconds));
}

void AddCameraVC::renameTimedOut()
{
    connectBtnClicked = false;
    m_nameWaiting = false;
    m_passcodeWaiting = false;
    if (camNameUpdatedToCam)
        return;
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                              tr("Failed to change camera details."));
    LoaderView::shared().hideLoaderAfterDelay();
}

void AddCameraVC::updateCameraNameMessage()
{
    camNameUpdatedToCam = true;
    LoaderView::shared().hideLoaderAfterDelay();
    if (m_passcodeWaiting) {
        m_passcodeWaiting = false;
        m_renameTimeout.stop();
        // The camera has the passcode: keep it for the camera's later connections.
        const QString mac = dict.value(QStringLiteral("deviceMacAddress")).toString();
        if (!mac.isEmpty() && !PasscodeStore::write(mac, m_passcode.value()))
            VLOG_ERROR(QStringLiteral("The camera's passcode could not be kept in the keychain"));
        const QString udn = dict.value(QStringLiteral("deviceUDID")).toString();
        if (!udn.isEmpty())
            camSocketConnection.cameraUdnPassCode.insert(udn, m_passcode.value());
        m_passcode.set(QString());
        saveCamera();
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                                  tr("Camera passcode updated successfully."));
        return;
    }
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                              tr("Camera name updated successfully"));
    camSocketConnection.isNameChange = false;
    if (!m_passcode.isEmpty()) {
        m_passcodeWaiting = true;
        camNameUpdatedToCam = false;
        sendCameraPasscode();
        return;
    }
    m_renameTimeout.stop();
    saveCamera();
}

void AddCameraVC::saveCamera()
{
    dict.insert(QStringLiteral("deviceName"), cameraNameText->text());
    CameraManagedObject::shared().addCameraDetails(CamModel(dict).record());
    onMain(this, [this] { finishAddCamera(); });
}

void AddCameraVC::finishAddCamera()
{
    if (m_delegate && m_delegate->metaObject()->indexOfMethod("dismissViewFromAddCamera(QVariantMap)") >= 0)
        QMetaObject::invokeMethod(m_delegate, "dismissViewFromAddCamera", Q_ARG(QVariantMap, dict));
    close();
}

void AddCameraVC::clearBtnAction()
{
    ipAddressTextField->clear();
}

void AddCameraVC::closeSheet()
{
    if (m_delegate && m_delegate->metaObject()->indexOfMethod("closeViewFromAddCamera()") >= 0)
        QMetaObject::invokeMethod(m_delegate, "closeViewFromAddCamera");
    close();
}

void AddCameraVC::closeBtnAction()
{
    m_renameTimeout.stop();
    closeSheet();
}

void AddCameraVC::cancelBtnAction()
{
    nextBtnclicked = false;
    connectBtnClicked = false;
    closeBtnAction();
}
