#pragma once

#include <QString>

class QLabel;
class QWidget;
class SnippingImageView;

// The live window's own side of the document-vision control, beyond what LiveToolHost offers every tool: the
// vision state its toolbar and snipping read too, the places it keeps for the vision views, and the operations on
// its own controls. The window implements it; main thread only.
class VisionWindow {
public:
    virtual ~VisionWindow();

    // ---- State shared with the window's toolbar dispatcher and snipping ----
    virtual QString visionType() const = 0;
    virtual void setVisionType(const QString& type) = 0;
    virtual bool visionEnabled() const = 0;
    virtual void setVisionEnabled(bool enabled) = 0;
    virtual bool isResetSnipping() const = 0;
    virtual void setResetSnipping(bool reset) = 0;
    virtual bool settingsSegue() const = 0;
    virtual void setSettingsSegue(bool segue) = 0;

    // ---- The window's places for the vision views; the control fills them ----
    virtual QWidget* visionClickView() = 0;
    virtual QWidget* visionScopeView() = 0;
    virtual QWidget* visionSheetView() = 0;
    virtual QLabel* visionSheetImgView() = 0;
    virtual QWidget* resolutionInfoView() = 0;
    virtual QWidget* correctionInfoView() = 0;
    // The selection view snipping shares.
    virtual SnippingImageView* selectionView() = 0;

    // ---- The window's operations ----
    // The toolbar dispatcher, as for a click of the AI-function item: other panels put away, then
    // resetVisionSelection() of the control.
    virtual void dispatchAIFunctionItem() = 0;
    // Menu and scope bar hidden or the scope bar shown, the selection view laid out and reset.
    virtual void showVisionScope(bool show) = 0;
    virtual void setVisionSheetHidden(bool hidden) = 0;
    virtual void resetSelectRect() = 0;
    // The one way out of a mode.
    virtual void resetVisionState() = 0;
    // While a mode is on, the Rotate and Split screen items leave the toolbar.
    virtual void setToolbarItemsCovered(bool covered) = 0;
    virtual void setPanButtonHidden(bool hidden) = 0;
    virtual void setToolbarHidden(bool hidden) = 0;
    // An area selection on screen: toolbar and expand control hidden, settings and close disabled.
    virtual void setSelectionControlsLocked(bool locked) = 0;
    virtual void openSettingPopover() = 0;
    virtual void clearAllAnnotations() = 0;
};
