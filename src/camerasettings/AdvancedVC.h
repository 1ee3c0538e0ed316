#pragma once

#include <QList>
#include <QWidget>

class AdvancedVCDelegate;
class CamUtils;
class CameraManagedObject;
class LiveToolHost;
class QPushButton;

// The bit rate of the selected Wi-Fi camera's live stream: Low, Medium or High. A choice is stored with the
// camera's record and sent at once as "SetBitRate"; the pane shows what the camera last reported, so a choice
// shows only once the camera has reported it. A maker USB camera has no bit rate: the control is disabled.
// Main thread only.
class AdvancedVC : public QWidget {
    Q_OBJECT
public:
    AdvancedVC(LiveToolHost& host, CamUtils& camUtils, CameraManagedObject& cameras, QWidget* parent = nullptr);

    AdvancedVCDelegate* delegate = nullptr;

    void viewDidLoad();
    // Applies the segment selected by the user: 0 "Low", 1 "Medium", 2 "High".
    void segmentControllerAction(int segment);
    void startLoader();

    // The selected segment; -1 for none.
    int selectedSegment() const;
    QList<QPushButton*> segments() const { return m_segments; }
    bool isControlEnabled() const;

private:
    enum class Kind { none, wifi, usb, other };
    Kind cameraKind() const;

    LiveToolHost& m_host;
    CamUtils& m_camUtils;
    CameraManagedObject& m_cameras;
    QWidget* m_segmentController = nullptr;
    QList<QPushButton*> m_segments;
};
