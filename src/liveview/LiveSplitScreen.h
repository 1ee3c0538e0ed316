#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class CameraFullScreenVC;
class SplitView;

// The live window's split-screen operations when the split-screen code is installed: the window forwards them here
// and otherwise handles its one camera tile itself.
class LiveSplitScreen {
public:
    virtual ~LiveSplitScreen() = default;
    virtual void doneBtnAction() = 0;
    virtual void selectSplitView(const QString& uniqueID) = 0;
    virtual void clearWebPreviews() = 0;
    virtual void removeSplitCamera(SplitView* tile) = 0;
    virtual void replaceSplitCamera(SplitView* tile, const QVariant& replacement) = 0;
    virtual void toggleFilesSelectionView() = 0;
    // The camera picker for the window's tiles (the "CameraList" segue).
    virtual void showCameraList() = 0;

    // Made once per window while it loads.
    using Factory = std::function<std::unique_ptr<LiveSplitScreen>(CameraFullScreenVC& window)>;
    static void setFactory(Factory factory);
    static std::unique_ptr<LiveSplitScreen> make(CameraFullScreenVC& window);
};
