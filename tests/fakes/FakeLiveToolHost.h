#pragma once

#include "FakeLiveCamera.h"

#include "core/GlobalVariables.h"
#include "display/SplitView.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"
#include "store/GlobalObjects.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A live window for tool tests: a plain widget with a picture area of its own, recording what tools ask of it.
// It has no camera and no tile until the test gives it a scripted camera (camera) or a tile (addTile()); tests
// emit the window's notifications on toolEvents.
class FakeLiveToolHost : public LiveToolHost {
public:
    FakeLiveToolHost()
    {
        window.setObjectName(QStringLiteral("FakeLiveWindow"));
        window.resize(1000, 700);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        picture = new QWidget(&window);
        picture->setObjectName(QStringLiteral("picture"));
        layout->addWidget(picture);
    }

    // A tile over the picture area, as the window's selected tile.
    SplitView* addTile()
    {
        tile = new SplitView(&window);
        tile->setGeometry(0, 0, 1000, 600);
        return tile;
    }

    std::shared_ptr<LiveCamera> selectedCamera() const override
    {
        return camera ? std::make_shared<FakeLiveCamera>(camera) : nullptr;
    }
    SplitView* selectedTile() const override { return tile; }
    QImage currentPicture() const override { return shownPicture; }
    void selectToolbarItem(int tag) override
    {
        selections << tag;
        selectedTag = tag;
    }
    void setToolbarItem(int tag, bool highlighted) override { highlights << qMakePair(tag, highlighted); }
    QWidget* panelParent() override { return &window; }
    void placePanel(QWidget* panel, int tag) override
    {
        placedPanels << qMakePair(panel, tag);
        panel->adjustSize();
        panel->move((window.width() - panel->width()) / 2, window.height() - panel->height() - 8);
    }
    LiveToolEvents& events() override { return toolEvents; }
    QWidget* pictureArea(bool allTiles) const override
    {
        pictureAreaAsks << allTiles;
        return picture;
    }
    int shownSourceCount() const override { return sources; }
    void setWindowControlsHidden(bool hidden) override
    {
        controlsHidden = hidden;
        controlCalls << hidden;
    }
    CameraDirectory& cameraDirectory() override { return *cameras; }
    LiveSession& liveSession() override { return *live; }
    InterfaceFlags& interfaceFlags() override { return *flags; }
    GlobalObjects& globalObjects() override { return *objects; }

    // The session objects handed to the tools: by default those the code around the tool under test also sees.
    CameraDirectory* cameras = &GlobalVariables::cameraDirectory();
    LiveSession* live = &GlobalVariables::liveSession();
    InterfaceFlags* flags = &GlobalVariables::interfaceFlags();
    GlobalObjects* objects = &GlobalObjects::shared();

    QWidget window;
    QWidget* picture = nullptr;
    QPointer<SplitView> tile;
    // The selected camera's script and record; none by default.
    std::shared_ptr<FakeLiveCamera::Script> camera;
    QImage shownPicture;
    LiveToolEvents toolEvents;
    int sources = 1;
    bool controlsHidden = false;
    QList<bool> controlCalls;
    int selectedTag = -1;
    QList<int> selections;
    QList<QPair<int, bool>> highlights;
    QList<QPair<QWidget*, int>> placedPanels;
    mutable QList<bool> pictureAreaAsks;
};
