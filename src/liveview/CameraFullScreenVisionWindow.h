#pragma once

#include "visioncontrol/VisionWindow.h"

class CameraFullScreenVC;

// The live window as the vision control sees it: its vision fields, the places of the vision views and the
// operations on its own controls.
class CameraFullScreenVisionWindow : public VisionWindow {
public:
    explicit CameraFullScreenVisionWindow(CameraFullScreenVC& window) : m_window(window) {}

    QString visionType() const override;
    void setVisionType(const QString& type) override;
    bool visionEnabled() const override;
    void setVisionEnabled(bool enabled) override;
    bool isResetSnipping() const override;
    void setResetSnipping(bool reset) override;
    bool settingsSegue() const override;
    void setSettingsSegue(bool segue) override;

    QWidget* visionClickView() override;
    QWidget* visionScopeView() override;
    QWidget* visionSheetView() override;
    QLabel* visionSheetImgView() override;
    QWidget* resolutionInfoView() override;
    QWidget* correctionInfoView() override;
    SnippingImageView* selectionView() override;

    void dispatchAIFunctionItem() override;
    void showVisionScope(bool show) override;
    void setVisionSheetHidden(bool hidden) override;
    void resetSelectRect() override;
    void resetVisionState() override;
    void setToolbarItemsCovered(bool covered) override;
    void setPanButtonHidden(bool hidden) override;
    void setToolbarHidden(bool hidden) override;
    void setSelectionControlsLocked(bool locked) override;
    void openSettingPopover() override;
    void clearAllAnnotations() override;

private:
    CameraFullScreenVC& m_window;
};
