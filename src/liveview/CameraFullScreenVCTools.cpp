// The tools the window already hosts through its host interface: the pan and zoom pads, the focus panel and the
// camera status reader, and the views and state of theirs the window shows.
#include "CameraFullScreenVC.h"

#include "core/GlobalVariables.h"
#include "tools/CameraStatusReader.h"
#include "tools/FocusControl.h"
#include "tools/PanZoomPads.h"

void CameraFullScreenVC::makeTools()
{
    m_pads = std::make_unique<PanZoomPads>(*this);
    m_focus = std::make_unique<FocusControl>(*this, GlobalVariables::isActionGuardSet());
    m_statusReader = std::make_unique<CameraStatusReader>(*this);
    makeRecordingTools();
    connect(m_focus.get(), &FocusControl::focusedByPress, this, [this] { markFocusSelected(); });
    connect(m_statusReader.get(), &CameraStatusReader::batteryLevelRead, this, [this] { updateBatteryImage(); });
    connect(m_statusReader.get(), &CameraStatusReader::focusRangeRead, this, [this](int maximum) {
        m_focus->setRange(0, maximum);
        sendWordsOneByOne(QStringLiteral("GetFocusPosition"));
    });
    connect(m_statusReader.get(), &CameraStatusReader::focusPositionRead, m_focus.get(), &FocusControl::setPosition);
    connect(m_statusReader.get(), &CameraStatusReader::aliveStatusRead, this,
            [this](bool frozen, bool captureButton) { cameraStatusRead(frozen, captureButton); });
}

void CameraFullScreenVC::markFocusSelected()
{
    for (const auto& cell : std::as_const(toolbarArray))
        if (cell && cell->itemImage && cell->itemImage->imageName() == QLatin1String("Focus"))
            cell->itemImage->setImageName(QStringLiteral("FocusSelected"));
}

QWidget* CameraFullScreenVC::zoomView() const { return m_pads->zoomView(); }
QWidget* CameraFullScreenVC::panView() const { return m_pads->panView(); }
QWidget* CameraFullScreenVC::plusView() const { return m_pads->plusView(); }
QWidget* CameraFullScreenVC::minusView() const { return m_pads->minusView(); }
QWidget* CameraFullScreenVC::upView() const { return m_pads->upView(); }
QWidget* CameraFullScreenVC::downView() const { return m_pads->downView(); }
QWidget* CameraFullScreenVC::leftView() const { return m_pads->leftView(); }
QWidget* CameraFullScreenVC::rightView() const { return m_pads->rightView(); }
bool CameraFullScreenVC::panZoomSelected() const { return m_pads->panZoomSelected(); }
QWidget* CameraFullScreenVC::autoFocusClickView() const { return m_focus->autoFocusClickView(); }
QCheckBox* CameraFullScreenVC::autoFocusSwitch() const { return m_focus->autoFocusSwitch(); }
DisableSlider* CameraFullScreenVC::manualFocusSlider() const { return m_focus->manualFocusSlider(); }
int CameraFullScreenVC::newFocusSliderValue() const { return m_focus->newFocusSliderValue(); }
int CameraFullScreenVC::batteryLevel() const { return m_statusReader->batteryLevel(); }
