/*
 * Adapter between the vision control and the live window. It holds references to the window and
 * the state and its own copy of the Views struct, but owns neither those objects nor the widgets,
 * so they all must outlive its use.
 */
#pragma once

#include "visioncontrol/VisionWindow.h"

#include "livehost/VisionState.h"

class CameraFullScreenVC;
class QPushButton;

// The live window as the vision control sees it: the vision state they share, the vision views and the window's
// controls the vision sheet hides or locks, and the window's operations.
class CameraFullScreenVisionWindow : public VisionWindow {
public:
    // Several neighbouring members share the type QWidget*, so a brace initializer in the wrong
    // order still compiles; follow the declaration order. The toolbar, expand, pan, profile and
    // close members are dereferenced without a check and must not be null.
    struct Views {
        QWidget* visionClickView;
        QWidget* visionScopeView;
        QWidget* visionSheetView;
        QLabel* visionSheetImgView;
        QWidget* resolutionInfoView;
        QWidget* correctionInfoView;
        SnippingImageView* selectionView;
        QWidget* toolbar;
        QWidget* expandBtnView;
        QWidget* panBtnView;
        QPushButton* profileBtn;
        QPushButton* closeBtn;
    };

    CameraFullScreenVisionWindow(CameraFullScreenVC& window, VisionState& state, const Views& views)
        : m_window(window)
        , m_state(state)
        , m_views(views)
    {
    }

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
    // References cannot be reseated, so one adapter serves one window and one state for its whole
    // life.
    CameraFullScreenVC& m_window;
    VisionState& m_state;
    Views m_views;
};
