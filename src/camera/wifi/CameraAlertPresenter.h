#pragma once

#include <QString>

// What the camera link needs of the interface widgets: the warning alert of the system presenter. The widget
// layer installs its implementation (on Alert::showAlert) at start-up; until then the alert is only logged.
class CameraAlertPresenter {
public:
    virtual ~CameraAlertPresenter() = default;

    // Called on the main thread; returns at once.
    virtual void showWarningAlert(const QString& title, const QString& message);

    static CameraAlertPresenter& shared();
    // Not owned; nullptr restores the default.
    static void setShared(CameraAlertPresenter* presenter);
};
