#pragma once

#include "SettingVC.h"
#include "SettingVCDelegate.h"

#include <QFrame>
#include <QObject>
#include <QPointer>

#include <memory>

class CameraSettingVC;
class LiveToolHost;
class SettingVC;
class QWidget;

// The live window's settings popover: a transient panel under the settings button with the Display, Camera and
// Record pages, made fresh at each opening for the camera of the selected tile. It closes on
// "NSPopoverWillCloseNotification" (its own Apply and Cancel, a page's dismissal), when the user clicks
// elsewhere, the selected camera changes or the window closes. A page's change that restarts the live picture is
// told by liveRestartNeeded.
class CameraSettingsTool : public QObject, public SettingVCDelegate {
    Q_OBJECT
public:
    // makeRecordPane makes the Record page's pane at each opening (the recording tool's settings).
    CameraSettingsTool(LiveToolHost& host, SettingVC::RecordPaneMaker makeRecordPane, QObject* parent = nullptr);
    ~CameraSettingsTool() override;

    // Opens the popover below anchor (the window's settings button); nothing while it is shown.
    void show(QWidget* anchor);
    void close();

    SettingVC* settingVC() const;
    // The Camera page.
    CameraSettingVC* panel() const;
    QFrame* popover() const;

    void dismissFromSettingsView() override;

signals:
    // A change needs the live picture restarted; the popover closes.
    void liveRestartNeeded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LiveToolHost& m_host;
    SettingVC::RecordPaneMaker m_makeRecordPane;
    QPointer<QFrame> m_popover;
    // The same popover as the filter sees it; compared without a cast, which is unsound while it is being destroyed.
    QPointer<QObject> m_watchedPopover;
    QPointer<SettingVC> m_settingVC;
};
