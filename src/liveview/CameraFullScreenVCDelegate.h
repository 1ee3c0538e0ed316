#pragma once

// The home window's side of the live window.
class CameraFullScreenVCDelegate {
public:
    virtual ~CameraFullScreenVCDelegate() = default;
    // At every disappearance of the live window: the home window shows its camera grid again.
    virtual void buttonClickedFromCameraView() {}
    // Once per opening, from the close sequence: upload what was captured and take the camera connection back.
    virtual void dismissCameraFullScreenViewAndUploadCapturedContents(bool isUserCapturedCameraStreamingData)
    {
        (void)isUserCapturedCameraStreamingData;
    }
};
