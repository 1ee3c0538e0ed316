/*
 * Joins the computer to the camera's own Wi-Fi network, opens the TCP session over it and goes on
 * to the Wi-Fi setup step once updateGetDocPathStatus() marks the camera as paired. After the join
 * a one-second timer reads the current network name until it matches or the count runs out; either
 * way startTCPConnection() takes over. Failed attempts return through
 * needToReconnectSSIDFromWifiListDiscovery(), which retries and in the end asks the user whether
 * to relaunch. The Wi-Fi and session callbacks hold a QPointer, because they can arrive after the
 * widget is gone.
 */
#include "APConnCameraVC.h"

#include "APWizardLook.h"
#include "WifiDiscovery.h"

#include "core/CameraDirectory.h"
#include "core/InterfaceFlags.h"
#include "core/Singleton.h"
#include "core/TextEnumerations.h"
#include "core/Timing.h"
#include "widgets/Alert.h"
#include "widgets/NLSpinner.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double kCheckSeconds = 1.0;
constexpr double kAfterConnectTicksSeconds = 5.0;
constexpr double kAfterJoinSeconds = 5.0;
constexpr double kPairedPanelSeconds = 1.0;
// Ticks read the network name from this count down to 0, so there are at most 16 reads, one second
// apart.
constexpr int kFirstCheckCount = 15;
constexpr int kMaximumRetries = 3;
}

APConnCameraVC::APConnCameraVC(const APWizardServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_accessPointName(m_services.cameras->provisionedAPCamera)
    , m_passphrase(APWizardServices::accessPointPassphrase())
{
    setObjectName(QStringLiteral("APConnCameraVC"));
    APWizardLook::applyStepBackground(this, QStringLiteral("APConnCameraVC"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);

    connectingView = APWizardLook::addPanel(this, layout, QStringLiteral("connectingView"));
    progressIndicator = APWizardLook::addSpinner(connectingView);
    connectLbl = APWizardLook::addMessage(connectingView, QString(), QStringLiteral("connectLbl"));
    QBoxLayout* row = APWizardLook::addButtonRow(connectingView);
    cancelBtn = APWizardLook::addSecondaryButton(row, QString(), QStringLiteral("cancelBtn"));
    connect(cancelBtn, &QPushButton::clicked, this, [this] { buttonAction(cancelTag); });

    pairSuccessView = APWizardLook::addPanel(this, layout, QStringLiteral("pairSuccessView"));
    pairSuccessImage = APWizardLook::addPicture(pairSuccessView, QStringLiteral("APmodesuccess"),
                                                QStringLiteral("pairSuccessImage"));
    pairSuccessLbl = APWizardLook::addMessage(pairSuccessView, QString(), QStringLiteral("pairSuccessLbl"));
    pairSuccessView->hide();

    noWifiView = APWizardLook::addPanel(this, layout, QStringLiteral("noWifiView"));
    APWizardLook::addTitle(noWifiView, tr("No Wi-Fi"), QStringLiteral("noWifiTitle"));
    APWizardLook::addMessage(noWifiView,
                             tr("This computer has no Wi-Fi device Velmo can use, or NetworkManager is not running, "
                                "so it cannot join the camera's own network. Turn Wi-Fi on (or start NetworkManager) "
                                "and open the camera again from the camera list."),
                             QStringLiteral("noWifiMsg"));
    QBoxLayout* noWifiRow = APWizardLook::addButtonRow(noWifiView);
    noWifiCloseBtn = APWizardLook::addPrimaryButton(noWifiRow, tr("Close"), QStringLiteral("noWifiCloseBtn"));
    connect(noWifiCloseBtn, &QPushButton::clicked, this, [this] { buttonAction(cancelTag); });
    noWifiView->hide();
    setUpTexts();

    connectingView->show();
    progressIndicator->startAnimation();

    m_checkTimer.setInterval(Timing::ms(kCheckSeconds));
    connect(&m_checkTimer, &QTimer::timeout, this, &APConnCameraVC::connectTimerTick);

    if (m_services.wifi)
        m_services.wifi->wifiListDiscoveryDelegate = this;
    if (m_services.session) {
        // The socket is created and both delegates are set here, before the queued join below can
        // produce any answer.
        m_services.session->createSocket();
        m_services.session->wifiDiscoveryDelegate = this;
    }
    // Queued, so the join begins from the event loop after the constructor has returned, not on a
    // half-built object.
    QMetaObject::invokeMethod(this, &APConnCameraVC::joinCameraAccessPoint, Qt::QueuedConnection);
}

APConnCameraVC::~APConnCameraVC()
{
    VLOG_INFO(QStringLiteral("viewWillDisappear"));
    invalidateTimers();
}

void APConnCameraVC::setUpTexts()
{
    connectLbl->setText(localized(DisplayText::connectYourCamera));
    cancelBtn->setText(localized(DisplayText::cancel));
    pairSuccessLbl->setText(localized(DisplayText::pairedNextSetUpWifi));
}

bool APConnCameraVC::isOnCameraAccessPoint(const std::optional<QString>& current) const
{
    // An unknown network counts as an empty name, so it does not match a camera that has one.
    return current.value_or(QString()) == m_accessPointName;
}

void APConnCameraVC::joinAccessPoint(std::function<void()> completion)
{
    // The completion carries no result: it says that the attempt is over, not that it worked, so
    // callers read the network name afterwards. It is queued here so that it does not run inside
    // the caller even without a Wi-Fi client.
    if (!m_services.wifi) {
        // No Wi-Fi client: nothing can be joined, and the retries below end in the network problem question.
        QMetaObject::invokeMethod(this, std::move(completion), Qt::QueuedConnection);
        return;
    }
    QPointer<APConnCameraVC> self(this);
    m_services.wifi->connnectToSelectedNetwork(m_accessPointName, m_passphrase.value(), [self, completion] {
        if (self)
            completion();
    });
}

void APConnCameraVC::joinCameraAccessPoint()
{
    VLOG_INFO(QStringLiteral("connnectToSelectedNetwork start"));
    if (!m_services.wifi) {
        showNoWifi();
        return;
    }
    // Without a Wi-Fi device every join would fail; the user hears why at once instead of after four retries.
    QPointer<APConnCameraVC> self(this);
    m_services.wifi->findWifiDevice([self](bool found) {
        if (!self)
            return;
        if (!found) {
            self->showNoWifi();
            return;
        }
        // The countdown starts only when the join attempt has ended. The pointer needs no test
        // here because joinAccessPoint() runs the completion only while the widget exists.
        self->joinAccessPoint([self] { self->m_checkTimer.start(); });
    });
}

void APConnCameraVC::showNoWifi()
{
    VLOG_ERROR(QStringLiteral("No Wi-Fi device to join the camera's network with"));
    // Also detaches from the session and the Wi-Fi client, so this panel is an end state that the
    // user leaves with Close.
    invalidateTimers();
    connectingView->hide();
    progressIndicator->stopAnimation();
    noWifiView->show();
}

void APConnCameraVC::connectTimerTick()
{
    // The count falls before it is tested: above 15 the tick only waits, from 15 to 0 it may read
    // the network name, and at -1 the polling ends.
    --m_checkTimeCount;
    VLOG_INFO(QStringLiteral("connnectToSelectedNetwork checkTimeCount:%1").arg(m_checkTimeCount));
    // The first four ticks give the join time.
    if (m_checkTimeCount > kFirstCheckCount)
        return;
    // Running out of ticks is not yet a failure: startTCPConnection() reads the name once more and
    // joins again if it is still wrong.
    if (m_checkTimeCount < 0) {
        m_checkTimer.stop();
        startTCPConnection();
        return;
    }
    // One read at a time; a tick that comes while one is out makes none.
    if (m_checking || !m_services.wifi)
        return;
    // Cleared when the answer arrives, so a slow read makes later ticks skip their turn while the
    // count goes on falling.
    m_checking = true;
    QPointer<APConnCameraVC> self(this);
    m_services.wifi->fetchCurrentSSID([self](std::optional<QString> current) {
        if (!self)
            return;
        self->m_checking = false;
        // The timer may have stopped while the read was out, because the ticks ran out or the
        // screen was left. Such a late answer is dropped, or it would start a second connection
        // attempt.
        if (!self->m_checkTimer.isActive())
            return;
        if (self->isOnCameraAccessPoint(current)) {
            VLOG_INFO(QStringLiteral("connnectToSelectedNetwork success currentSSID:") + current.value_or(QString()));
            self->m_checkTimer.stop();
            self->startTCPConnection();
        }
        VLOG_INFO(QStringLiteral("connnectToSelectedNetwork status currentSSID:") + current.value_or(QString()));
    });
}

void APConnCameraVC::startTCPConnection()
{
    VLOG_INFO(QStringLiteral("startTCPConnection start"));
    QPointer<APConnCameraVC> self(this);
    // Shared by both ways of getting the name below. On the camera's network it opens the TCP
    // connection, on any other it joins again. Both branches look again after five seconds and
    // report a retry if the camera has still not been paired.
    const auto check = [self](std::optional<QString> current) {
        if (!self || self->m_paired)
            return;
        if (self->isOnCameraAccessPoint(current) && self->m_services.session) {
            VLOG_INFO(QStringLiteral("startTCPConnection"));
            self->m_services.session->makeTCPconnectionToAPCamera([self] {
                VLOG_INFO(QStringLiteral("makeTCPconnectionToAPCamera finish"));
                QTimer::singleShot(Timing::ms(kAfterConnectTicksSeconds), self, [self] {
                    // No alive timer: the socket never connected, so negotiation never started.
                    if (self && !self->m_paired && !self->m_services.session->isAliveTimerValid())
                        self->needToReconnectSSIDFromWifiListDiscovery();
                });
            });
            return;
        }
        self->connectingView->show();
        const QString name = current.value_or(QString());
        // A completed join is not trusted by itself. The delayed call counts a retry, and the
        // startTCPConnection() it leads to reads the network name afresh.
        self->joinAccessPoint([self, name] {
            VLOG_ERROR(QStringLiteral("currentSSID: ") + name + QStringLiteral(" is not currentDevice"));
            QTimer::singleShot(Timing::ms(kAfterJoinSeconds), self, [self] {
                if (self && !self->m_paired && self->connectingView) {
                    VLOG_INFO(QStringLiteral("startTCPConnection after 5sec"));
                    self->needToReconnectSSIDFromWifiListDiscovery();
                }
            });
        });
    };
    // Without a Wi-Fi client the check runs from the event loop with no name and so takes the
    // branch that joins again.
    if (m_services.wifi)
        m_services.wifi->fetchCurrentSSID(check);
    else
        QMetaObject::invokeMethod(this, [check] { check(std::nullopt); }, Qt::QueuedConnection);
}

void APConnCameraVC::needToReconnectSSIDFromWifiListDiscovery()
{
    m_checkTimer.stop();
    // Calls 1 to 3 start another attempt, call 4 asks the question and later calls do nothing. The
    // count is not reset here, so all kinds of failure share the same three retries.
    ++m_retryCount;
    VLOG_DEBUG(QStringLiteral("needToReconnectSSIDFromWifiListDiscovery, retryCount%1").arg(m_retryCount));
    if (m_retryCount <= kMaximumRetries) {
        VLOG_DEBUG(QStringLiteral("needToReconnectSSIDFromWifiListDiscovery, retryCount < 4: %1").arg(m_retryCount));
        startTCPConnection();
        return;
    }
    VLOG_DEBUG(QStringLiteral("needToReconnectSSIDFromWifiListDiscovery, retryCount > 4: %1").arg(m_retryCount));
    // Delayed checks can still come in while the question is open; without this return each would
    // ask it again.
    if (m_retryCount > kMaximumRetries + 1)
        return;
    QPointer<APConnCameraVC> self(this);
    Alert::shared().showYesNoQuestion(localized(MessageText::networkProblem),
                                      localized(MessageText::relaunchForNetworkProblem), [self](bool yes) {
                                          // The answer may come after this screen is gone, and
                                          // then neither choice is carried out.
                                          if (!self)
                                              return;
                                          if (yes)
                                              self->relaunchApplication();
                                          else
                                              self->goToHomeScreen();
                                      });
}

void APConnCameraVC::relaunchApplication()
{
    // A copy that could not be started leaves this one running, back on the home window.
    if (!m_services.relaunch || !m_services.relaunch()) {
        VLOG_ERROR(QStringLiteral("The application could not be relaunched"));
        goToHomeScreen();
    }
}

void APConnCameraVC::updateGetDocPathStatus()
{
    if (m_paired)
        return;
    // Marks the attempt as won: a repeated report returns above, and the delayed checks in
    // startTCPConnection() see the flag and start no retry.
    m_paired = true;
    connectingView->hide();
    progressIndicator->stopAnimation();
    pairSuccessView->show();
    // The success panel stays for one second. With this widget as the timer's context, the step is
    // dropped if the widget is destroyed first.
    QTimer::singleShot(Timing::ms(kPairedPanelSeconds), this, &APConnCameraVC::openWifiConnectView);
}

void APConnCameraVC::showConnetingStatus()
{
    VLOG_DEBUG(QStringLiteral("ap status connecting"));
}

void APConnCameraVC::openWifiConnectView()
{
    VLOG_DEBUG(QStringLiteral("openWifiConnectView"));
    // Polling stops and the delegates are released before the segue runs, so the next step does
    // not compete with this one for their reports.
    invalidateTimers();
    // Disabled so that a click on Cancel cannot call the home segue while the next step opens.
    APWizardLook::setControlsEnabled(this, false);
    if (m_wifiConnectSegue)
        m_wifiConnectSegue();
}

void APConnCameraVC::buttonAction(int tag)
{
    // Both cancel tags lead home; any other tag is ignored.
    if (tag == cancelTag || tag == cancelInFailTag)
        goToHomeScreen();
}

void APConnCameraVC::goToHomeScreen()
{
    // Stopping the timer first also makes a network name read that is still out come to nothing,
    // since its answer checks that the timer is active.
    invalidateTimers();
    if (m_homeSegue)
        m_homeSegue();
}

void APConnCameraVC::invalidateTimers()
{
    m_checkTimer.stop();
    // Each delegate is cleared only while it still points here. Another screen may have registered
    // itself by the time the destructor calls this, and clearing without the test would cut that
    // screen off. For the same reason a second call does no harm.
    if (m_services.session && m_services.session->wifiDiscoveryDelegate.get() == this)
        m_services.session->wifiDiscoveryDelegate = nullptr;
    if (m_services.wifi && m_services.wifi->wifiListDiscoveryDelegate == this)
        m_services.wifi->wifiListDiscoveryDelegate = nullptr;
}
