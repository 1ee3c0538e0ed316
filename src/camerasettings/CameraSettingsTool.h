#pragma once

#include "CameraSettingVCDelegate.h"

#include <QFrame>
#include <QObject>
#include <QPointer>

class CameraSettingVC;
class LiveToolHost;
class QWidget;

// The live window's camera settings: a transient panel under the settings button, made fresh at each opening for
// the camera of the selected tile. It goes when the user clicks elsewhere, the selected camera changes, the window
// closes, or a change restarts the live picture (told by liveRestartNeeded).
class CameraSettingsTool : public QObject, public CameraSettingVCDelegate {
    Q_OBJECT
public:
    explicit CameraSettingsTool(LiveToolHost& host, QObject* parent = nullptr);
    ~CameraSettingsTool() override;

    // Opens the panel below anchor (the window's settings button); an open panel is closed first.
    void show(QWidget* anchor);
    void close();

    CameraSettingVC* panel() const;
    QFrame* popover() const;

    void dismissFromCameraSettingsView() override;

signals:
    // A change needs the live picture restarted; the panel has closed.
    void liveRestartNeeded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LiveToolHost& m_host;
    QPointer<QFrame> m_popover;
    QPointer<CameraSettingVC> m_panel;
};
