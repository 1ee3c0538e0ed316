#pragma once

#include "camera/live/LiveCamera.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A live window for tool tests: a plain widget with a picture area of its own, recording what tools ask of it.
class FakeLiveToolHost : public LiveToolHost {
public:
    FakeLiveToolHost()
    {
        window.setObjectName(QStringLiteral("FakeLiveWindow"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        picture = new QWidget(&window);
        picture->setObjectName(QStringLiteral("picture"));
        layout->addWidget(picture);
    }

    std::unique_ptr<LiveCamera> selectedCamera() const override { return nullptr; }
    SplitView* selectedTile() const override { return nullptr; }
    QImage currentPicture() const override { return {}; }
    void selectToolbarItem(int tag) override { selections << tag; }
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

    QWidget window;
    QWidget* picture = nullptr;
    LiveToolEvents toolEvents;
    int sources = 1;
    bool controlsHidden = false;
    QList<bool> controlCalls;
    QList<int> selections;
    QList<QPair<int, bool>> highlights;
    QList<QPair<QWidget*, int>> placedPanels;
    mutable QList<bool> pictureAreaAsks;
};
