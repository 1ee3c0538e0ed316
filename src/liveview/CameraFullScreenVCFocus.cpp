// The focus panel: auto focus, the manual slider and the long press on a Wi-Fi camera's picture.
#include "CameraFullScreenVC.h"

#include "camera/usb/LiveCameraFamily.h"
#include "LiveWindowGlobals.h"
#include "ToolbarItemList.h"

#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBLiveCamera.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "display/SplitView.h"
#include "widgets/DisableSlider.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QTimer>

namespace {

void setSliderLook(DisableSlider* slider, bool manual)
{
    slider->setWindowOpacity(manual ? 1.0 : 0.5);
    slider->setIsUserInteractionEnabled(manual);
    slider->setProperty("alpha", manual ? 1.0 : 0.5);
}

} // namespace

void CameraFullScreenVC::openFocusPanel()
{
    autoFocusSwitch->setChecked(true);
    setSliderLook(manualFocusSlider, false);
    selectToolbarItem(ToolbarItemList::focus);
    if (isUSBPath()) {
        if (!mainUSBControl())
            return;
        USBLiveCamera(*mainTile()->usbCameraPlayer()).hasFocusControl(this, [this](bool shown) {
            autoFocusClickView->setHidden(!shown);
            if (shown) {
                layoutFloatingPanels();
                autoFocusClickView->raise();
            }
        });
        usbFocus();
        return;
    }
    autoFocusClickView->show();
    layoutFloatingPanels();
    autoFocusClickView->raise();
    sendToMainConnection(QStringLiteral("SetFocus"));
}

void CameraFullScreenVC::closeFocusPanel()
{
    autoFocusClickView->hide();
    selectToolbarItem(-1);
}

void CameraFullScreenVC::autoFocusSwitchBtnAction()
{
    if (autoFocusSwitch->isChecked()) {
        autoFocusSwitch->setChecked(false);
        setSliderLook(manualFocusSlider, true);
        if (!isUSBPath() || !mainUSBControl())
            return;
        USBLiveCamera(*mainTile()->usbCameraPlayer()).enterManualFocus(this, [this](std::optional<int> position) {
            if (position)
                manualFocusSlider->setValue(*position);
        });
        return;
    }
    autoFocusSwitch->setChecked(true);
    setSliderLook(manualFocusSlider, false);
    if (isUSBPath())
        usbFocus();
    else
        sendToMainConnection(QStringLiteral("SetFocus"));
}

void CameraFullScreenVC::manualFocusSliderAction()
{
    const int v = manualFocusSlider->value();
    if (isUSBPath()) {
        preFocusSliderValue = newFocusSliderValue;
        newFocusSliderValue = v;
        if (mainUSBControl())
            USBLiveCamera(*mainTile()->usbCameraPlayer()).setManualFocus(v);
        return;
    }
    camUtils.currentFocusValue = v;
    const CommandWords words = camUtils.commandWords(QStringLiteral("SetFocus"), quint32(std::max(v, 0)));
    if (CamSocketConnection* connection = mainConnection()) {
        connection->stopAliveTimer();
        connection->sendCommandWords(words);
    }
}

void CameraFullScreenVC::autoFocus()
{
    // The press recogniser reports a press twice; every second call acts.
    if (!LiveWindowGlobals::isActionGuardSet()) {
        LiveWindowGlobals::isActionGuardSet() = true;
        return;
    }
    LiveWindowGlobals::isActionGuardSet() = false;
    if (isUSBPath()) {
        usbFocus();
    } else {
        if (!mainConnection())
            return;
        sendToMainConnection(QStringLiteral("SetFocus"));
    }
    for (const auto& cell : std::as_const(toolbarArray))
        if (cell && cell->itemImage && cell->itemImage->imageName() == QLatin1String("Focus"))
            cell->itemImage->setImageName(QStringLiteral("FocusSelected"));
}

bool CameraFullScreenVC::eventFilterForFocusPress(QObject* watched, QEvent* event)
{
    if (!watched->property("liveFocusPress").toBool())
        return false;
    auto* timer = watched->findChild<QTimer*>(QStringLiteral("liveFocusPressTimer"));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        if (!timer) {
            timer = new QTimer(watched);
            timer->setObjectName(QStringLiteral("liveFocusPressTimer"));
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, this, [this] {
                // Began and ended: the recogniser's two calls for one press.
                autoFocus();
                autoFocus();
            });
        }
        timer->start(Timing::ms(1.0));
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (timer && event->type() == QEvent::MouseButtonRelease)
            timer->stop();
        break;
    default:
        break;
    }
    return false;
}
