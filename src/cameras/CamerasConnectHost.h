#pragma once

#include "CameraConnectHost.h"

class CamerasVC;

// The camera grid as the connect flow sees it: the list on screen with its own index field, the filter flag
// that selected it, and the home window's segues.
class CamerasConnectHost : public CameraConnectHost {
public:
    explicit CamerasConnectHost(CamerasVC& grid);

    QWidget* gridView() override;
    QWidget* homeView() override;
    const QVariantList& shownList() override;
    int& shownIndex() override;
    QString shownListFlag() override;
    bool favouriteOpened() override;
    int& connectionBtnClicked() override;
    void setCameraControlsHidden(bool hidden) override;
    void sortCameraList(QVariantList& list) override;
    void performSegue(const QString& identifier) override;
    void leaveForAccessPointSetup() override;
    void returnFromAccessPointSetup() override;

private:
    CamerasVC& m_grid;
};
