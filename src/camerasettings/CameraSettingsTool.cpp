/*
 * Builds, places and tears down the settings popover, and tells the settings view when it loads,
 * appears and disappears. show creates the widgets, loads them while still hidden, then moves and
 * shows the frame. The ways of closing end in the frame's close, which hides it and has Qt delete
 * it. The hide event, caught by the event filter, tells the view to finish. The QPointers turn
 * null once the widgets are gone, so they also serve as the test for an open popover.
 */
#include "CameraSettingsTool.h"

#include "CameraSettingVC.h"
#include "SettingVC.h"

#include "camera/wifi/CamUtils.h"
#include "core/NotificationCenter.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"
#include "store/CameraManagedObject.h"
#include "widgets/DialogLook.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

CameraSettingsTool::CameraSettingsTool(LiveToolHost& host, SettingVC::RecordPaneMaker makeRecordPane, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_makeRecordPane(std::move(makeRecordPane))
{
    LiveToolEvents& events = host.events();
    connect(&events, &LiveToolEvents::selectedCameraChanged, this, &CameraSettingsTool::close);
    connect(&events, &LiveToolEvents::closing, this, &CameraSettingsTool::close);
    // Whichever popover is about to close, the settings popover goes too, after the current event.
    // A popover opened after the notification stays.
    NotificationCenter::shared().addObserver(QStringLiteral("NSPopoverWillCloseNotification"), this,
                                             [this](const Notification&) {
                                                 QPointer<QFrame> shown = m_popover;
                                                 QTimer::singleShot(0, this, [shown] {
                                                     if (shown)
                                                         shown->close();
                                                 });
                                             });
}

CameraSettingsTool::~CameraSettingsTool()
{
    // A visible popover hides while it is deleted. With the filter removed first, that hide does
    // not call viewWillDisappear during destruction.
    if (m_popover)
        m_popover->removeEventFilter(this);
    delete m_popover;
}

SettingVC* CameraSettingsTool::settingVC() const
{
    return m_settingVC;
}

CameraSettingVC* CameraSettingsTool::panel() const
{
    return m_settingVC ? m_settingVC->cameraSettingVC() : nullptr;
}

QFrame* CameraSettingsTool::popover() const
{
    return m_popover;
}

void CameraSettingsTool::show(QWidget* anchor)
{
    if (m_popover && m_popover->isVisible())
        return;
    // Deletion after a close waits for the event loop, so a hidden popover may still exist here.
    // Deleting null does nothing.
    delete m_popover;
    auto* popover = new QFrame(m_host.panelParent(), Qt::Popup | Qt::FramelessWindowHint);
    popover->setObjectName(QStringLiteral("settingsPopover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    DialogLook::applyCard(popover);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* settings = new SettingVC(m_host, CamUtils::shared(), CameraManagedObject::shared(), m_makeRecordPane,
                                   popover);
    settings->delegate = this;
    layout->addWidget(settings);
    popover->installEventFilter(this);
    connect(settings->cameraSettingVC(), &CameraSettingVC::closeRequested, this, &CameraSettingsTool::close);
    m_popover = popover;
    m_watchedPopover = popover;
    m_settingVC = settings;

    settings->viewDidLoad();
    // The popover may be gone after loading. Only the QPointer shows this, and the local pointers
    // would then dangle.
    if (!m_popover)
        return;
    popover->adjustSize();
    // Lines up the right edges, 4 pixels below the anchor: a 300-pixel popover under a 30-pixel
    // button starts 270 pixels to its left.
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(anchor->width() - popover->width(), anchor->height() + 4))
                       : m_host.panelParent()->mapToGlobal(QPoint(0, 0));
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. A popover wider than the screen starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popover->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popover->height())));
    }
    popover->move(at);
    popover->show();
    settings->viewWillAppear();
}

void CameraSettingsTool::close()
{
    if (m_popover)
        m_popover->close();
}

void CameraSettingsTool::dismissFromSettingsView()
{
    emit liveRestartNeeded();
}

bool CameraSettingsTool::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and still reaches the popover.
    if (event->type() == QEvent::Hide && watched == m_watchedPopover && m_settingVC)
        m_settingVC->viewWillDisappear();
    return QObject::eventFilter(watched, event);
}
