#pragma once

#include <QString>
#include <QVariantList>

class QWidget;

// What the connect flow needs of the camera grid: its view, the list on screen with its index field, the
// connection's purpose and the home window's segues. The grid implements it.
class CameraConnectHost {
public:
    virtual ~CameraConnectHost() = default;

    // The grid's view: the passcode panel lies over it and its controls are disabled while a dialog is up.
    virtual QWidget* gridView() = 0;
    // The home window, whose controls are disabled with the grid's.
    virtual QWidget* homeView() = 0;
    // The list on screen (the full list or one of the filtered lists) and its index field.
    virtual const QVariantList& shownList() = 0;
    virtual int& shownIndex() = 0;
    // The name of the filter flag that selects the list on screen; empty for the full list.
    virtual QString shownListFlag() = 0;
    virtual bool favouriteOpened() = 0;
    // 0 nothing, 1 the live view, 2 the camera information dialog.
    virtual int& connectionBtnClicked() = 0;
    virtual void setCameraControlsHidden(bool hidden) = 0;
    // The grid's order of the full list.
    virtual void sortCameraList(QVariantList& list) = 0;
    // Performs a segue on the home window.
    virtual void performSegue(const QString& identifier) = 0;
    // The access-point set-up takes the home window's place: the grid leaves the screen (its lists emptied, its
    // discovery stopped) and comes back, listing again, when the set-up closes.
    virtual void leaveForAccessPointSetup() {}
    virtual void returnFromAccessPointSetup() {}
};
