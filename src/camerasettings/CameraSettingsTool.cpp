#include "CameraSettingsTool.h"

#include "CameraSettingVC.h"

#include "camera/wifi/CamUtils.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"
#include "widgets/DialogLook.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kPopoverHeight = 560;
}

CameraSettingsTool::CameraSettingsTool(LiveToolHost& host, QObject* parent)
    : QObject(parent)
    , m_host(host)
{
    LiveToolEvents& events = host.events();
    connect(&events, &LiveToolEvents::selectedCameraChanged, this, &CameraSettingsTool::close);
    connect(&events, &LiveToolEvents::closing, this, &CameraSettingsTool::close);
}

CameraSettingsTool::~CameraSettingsTool()
{
    delete m_popover;
}

CameraSettingVC* CameraSettingsTool::panel() const
{
    return m_panel;
}

QFrame* CameraSettingsTool::popover() const
{
    return m_popover;
}

void CameraSettingsTool::show(QWidget* anchor)
{
    close();
    auto* popover = new QFrame(m_host.panelParent(), Qt::Popup | Qt::FramelessWindowHint);
    popover->setObjectName(QStringLiteral("cameraSettingsPopover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    DialogLook::applyCard(popover);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* panel = new CameraSettingVC(m_host, CamUtils::shared(), popover);
    panel->delegate = this;
    layout->addWidget(panel);
    popover->setFixedHeight(kPopoverHeight);
    popover->installEventFilter(this);
    connect(panel, &CameraSettingVC::closeRequested, this, &CameraSettingsTool::close);
    m_popover = popover;
    m_panel = panel;

    panel->viewDidLoad();
    if (!m_popover)
        return;
    popover->adjustSize();
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(anchor->width() - popover->width(), anchor->height() + 4))
                       : m_host.panelParent()->mapToGlobal(QPoint(0, 0));
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popover->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popover->height())));
    }
    popover->move(at);
    popover->show();
    panel->viewWillAppear();
}

void CameraSettingsTool::close()
{
    if (m_popover)
        m_popover->close();
}

void CameraSettingsTool::dismissFromCameraSettingsView()
{
    close();
    emit liveRestartNeeded();
}

bool CameraSettingsTool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popover && event->type() == QEvent::Hide && m_panel)
        m_panel->viewWillDisappear();
    return QObject::eventFilter(watched, event);
}
