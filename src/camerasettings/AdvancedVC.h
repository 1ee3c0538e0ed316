#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class CameraSettings;
class LiveCamera;

class AdvancedVCDelegate;
class CamUtils;
class CameraManagedObject;
class LiveToolHost;
class QPushButton;

// The bit rate of the selected Wi-Fi camera's live stream: Low, Medium or High. A choice is stored with the
// camera's record and sent at once as "SetBitRate", and the camera is asked for its bit rate right after; the pane
// follows every bit rate the camera reports, so it shows what the camera has. A maker USB camera has no bit rate:
// the control is disabled. Main thread only.
class AdvancedVC : public QWidget {
    Q_OBJECT
public:
    AdvancedVC(LiveToolHost& host, CamUtils& camUtils, CameraManagedObject& cameras, QWidget* parent = nullptr);

    AdvancedVCDelegate* delegate = nullptr;

    void viewDidLoad();
    // Applies the segment selected by the user: 0 "Low", 1 "Medium", 2 "High".
    void segmentControllerAction(int segment);
    void startLoader();
    // Cancel: the bit rate the camera reported before this opening's first choice is sent again.
    void revertChanges();

    // The selected segment; -1 for none.
    int selectedSegment() const;
    QList<QPushButton*> segments() const { return m_segments; }
    bool isControlEnabled() const;

private:
    // The camera of the selected tile, and whether it takes a bit rate.
    std::shared_ptr<LiveCamera> camera() const;
    CameraSettings* settings() const;
    bool takesBitRate() const;
    void showBitRate(const QString& text);
    // Sends "SetBitRate" with CamUtils::camBitRate, then asks the camera what it has now.
    void sendBitRate();

    std::optional<QString> m_originalBitRate;

    LiveToolHost& m_host;
    CamUtils& m_camUtils;
    CameraManagedObject& m_cameras;
    QWidget* m_segmentController = nullptr;
    QList<QPushButton*> m_segments;
};
