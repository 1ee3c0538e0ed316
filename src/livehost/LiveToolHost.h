#pragma once

#include <QImage>

#include <memory>

class CameraDirectory;
class GlobalObjects;
class InterfaceFlags;
class LiveCamera;
class LiveSession;
class LiveToolEvents;
class QWidget;
class SplitView;

// What the live window offers the tools it hosts. A tool is a class of its own in its subsystem's folder; the
// window owns it and calls it, and the tool reaches the window only through this interface. Main thread only.
class LiveToolHost {
public:
    virtual ~LiveToolHost();

    // The camera of the selected (main) camera tile; null for a file tile, a plain web cam or no tile. The answer
    // only steers the camera and may be dropped at any time; ask again after selectedCameraChanged.
    virtual std::shared_ptr<LiveCamera> selectedCamera() const = 0;
    // The selected (main) tile; null before the window has one.
    virtual SplitView* selectedTile() const = 0;
    // The picture the selected tile received last, before its own transforms; null when none.
    virtual QImage currentPicture() const = 0;

    // The toolbar slot, by the tool's item tag: its cell selected (-1 clears the selection), or its image
    // highlighted.
    virtual void selectToolbarItem(int tag) = 0;
    virtual void setToolbarItem(int tag, bool highlighted) = 0;

    // The place for a panel: the widget a tool's panel is made a child of, and the panel's position over the
    // toolbar cell of tag (raised over the picture).
    virtual QWidget* panelParent() = 0;
    virtual void placePanel(QWidget* panel, int tag) = 0;

    // The window's notifications to its tools.
    virtual LiveToolEvents& events() = 0;

    // The picture as the window shows it: the single video area, or the container of all tiles.
    virtual QWidget* pictureArea(bool allTiles) const = 0;
    // How many sources the split screen shows (cameras and files together); 0 or 1 means one.
    virtual int shownSourceCount() const = 0;
    // The window's own controls (close, settings, battery, collapse, pan pad, toolbar) leave the picture for a
    // screen grab, and come back by the window's rules: the settings button and the pan pad stay away in split
    // screen, the pan pad also while the AI sheet shows.
    virtual void setWindowControlsHidden(bool hidden) = 0;
    // The session objects the window shares with the camera grid and the other screens.
    virtual CameraDirectory& cameraDirectory() = 0;
    virtual LiveSession& liveSession() = 0;
    virtual InterfaceFlags& interfaceFlags() = 0;
    // The library session (drive choice, upload and selection state, the window's shared views).
    virtual GlobalObjects& globalObjects() = 0;
};
