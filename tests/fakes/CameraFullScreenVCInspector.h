#pragma once

#include "liveview/CameraFullScreenVC.h"

// The tests' view of the live window's private state: each accessor returns the field itself, to read or set.
class CameraFullScreenVCInspector {
public:
    explicit CameraFullScreenVCInspector(CameraFullScreenVC& window) : w(window) {}
    auto& toolbarArray() { return w.toolbarArray; }
    auto& selectedItem() { return w.selectedItem; }
    auto& saveTotalOfItems() { return w.saveTotalOfItems; }
    auto& toolbarSelected() { return w.toolbarSelected; }
    auto& rotateCovered() { return w.rotateCovered; }
    auto& divideCovered() { return w.divideCovered; }
    auto& visionEnabled() { return w.visionEnabled; }
    auto& visionType() { return w.visionType; }
    auto& freezeEnabled() { return w.freezeEnabled; }
    auto& isScreenshotEnabled() { return w.isScreenshotEnabled; }
    auto& isScreenCaptured() { return w.isScreenCaptured; }
    auto& drawingView() { return w.drawingView; }
    auto& recordEnabled() { return w.recordEnabled; }
    auto& splitScreenListDataSource() { return w.splitScreenListDataSource; }
    auto& selectedFilesFromCollectionViewList() { return w.selectedFilesFromCollectionViewList; }
    auto& selectedFilesFromCameraSplitViewList() { return w.selectedFilesFromCameraSplitViewList; }
    auto& selectedFilesFromVideoSplitViewList() { return w.selectedFilesFromVideoSplitViewList; }
    auto& isHorizontalDisplay() { return w.isHorizontalDisplay; }
    auto& isSplitscreenNotEnabled() { return w.isSplitscreenNotEnabled; }
    auto& usbDismissFromSettingsViewTime() { return w.usbDismissFromSettingsViewTime; }
    auto& visionProgress() { return w.visionProgress; }
    auto& toolbar() { return w.toolbar; }
    auto& videoView() { return w.videoView; }
    auto& disableControlLabel() { return w.disableControlLabel; }
    auto& batteryBtn() { return w.batteryBtn; }
    auto& profileBtn() { return w.profileBtn; }
    auto& closeBtn() { return w.closeBtn; }
    auto& expandBtn() { return w.expandBtn; }
    auto& annotateClickView() { return w.annotateClickView; }
    auto& eraserImgView() { return w.eraserImgView; }
    auto& penImgView() { return w.penImgView; }
    auto& highlighterView() { return w.highlighterView; }
    auto& highlighterImgView() { return w.highlighterImgView; }
    auto& recordClickView() { return w.recordClickView; }
    auto& recordTimerView() { return w.recordTimerView; }
    auto& recorderLbl() { return w.recorderLbl; }
    auto& snippingClickView() { return w.snippingClickView; }
    auto& screenshotImgView() { return w.screenshotImgView; }
    auto& filesSelectionView() { return w.filesSelectionView; }
    auto& doneBtn() { return w.doneBtn; }
    auto& addCameraCountLabel() { return w.addCameraCountLabel; }
    auto& panBtnView() { return w.panBtnView; }
    auto& panBtn() { return w.panBtn; }
    auto& panImgView() { return w.panImgView; }
    auto& recordButtonsEnabled() { return w.recordButtonsEnabled; }
    auto& cameraView() { return w.cameraView; }
    auto& penColor() { return w.penColor; }
    auto& penView() { return w.penView; }
    auto& settingPopover() { return w.settingPopover; }
    auto& splitscreenContainer() { return w.splitscreenContainer; }
    auto& correctionInfoView() { return w.correctionInfoView; }
    auto& expandBtnView() { return w.expandBtnView; }
    auto& isResetSnipping() { return w.isResetSnipping; }
    auto& resolutionInfoView() { return w.resolutionInfoView; }
    auto& settingsSegue() { return w.settingsSegue; }
    auto& visionClickView() { return w.visionClickView; }
    auto& visionScopeView() { return w.visionScopeView; }
    auto& visionSheetView() { return w.visionSheetView; }
    auto& splitscreenPositionView() { return w.splitscreenPositionView; }

private:
    CameraFullScreenVC& w;
};

inline CameraFullScreenVCInspector inspect(CameraFullScreenVC& window) { return CameraFullScreenVCInspector(window); }
inline CameraFullScreenVCInspector inspect(CameraFullScreenVC* window) { return CameraFullScreenVCInspector(*window); }
