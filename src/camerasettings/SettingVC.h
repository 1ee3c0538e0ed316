#pragma once

#include "AdvancedVCDelegate.h"
#include "CameraSettingVCDelegate.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

class AdvancedVC;
class CamUtils;
class CameraManagedObject;
class CameraSettingVC;
class DisplayVC;
class LiveToolHost;
class QAbstractButton;
class QLabel;
class QPushButton;
class SettingVCDelegate;

// The content of the live window's settings popover: the tabs Display, Camera and Record, each showing its page in
// a container of its own, and Apply and Cancel. The pages store every change as it is made; the popover stores
// nothing. It never closes itself: Apply and Cancel post "NSPopoverWillCloseNotification", "toolBarUpdate" and
// "displaySettingsUpdate", and a page that needs the live picture restarted has it told to the delegate first.
// The Camera tab shows first. Main thread only.
class SettingVC : public QWidget, public CameraSettingVCDelegate, public AdvancedVCDelegate {
    Q_OBJECT
public:
    enum TabTag { cameraTag = 1, displayTag = 2, recordTag = 3 };
    static constexpr int kRecordContainerHeight = 456;
    // Makes the Record page's pane as a child of its container; the recording tool's settings.
    using RecordPaneMaker = std::function<QWidget*(QWidget* parent)>;

    SettingVC(LiveToolHost& host, CamUtils& camUtils, CameraManagedObject& cameras,
              RecordPaneMaker makeRecordPane, QWidget* parent = nullptr);
    ~SettingVC() override;

    SettingVCDelegate* delegate = nullptr;

    void viewDidLoad();
    // The popover opens and closes: the shown pages appear and leave.
    void viewWillAppear();
    void viewWillDisappear();

    void displayBtnAction();
    void cameraBtnAction();
    void recordbtnAction();
    void applyBtnAction();
    void cancelBtnAction();
    // Shows the tab of the button's tag: 1 Camera, 3 Record, any other Display. Runs after the current event, the
    // reset of all three tabs always before the highlight of the chosen one.
    void selectTab(QAbstractButton* button);
    // Links the page a container embeds to this controller; only the camera panel has a link.
    void prepare(const QString& segueIdentifier, QWidget* destination);

    void dismissFromCameraSettingsView() override;
    void dismissFromAdvancedView() override;

    CameraSettingVC* cameraSettingVC() const { return m_cameraSettingVC; }
    AdvancedVC* advancedVC() const { return m_advancedVC; }
    DisplayVC* displayVC() const { return m_displayVC; }
    // The Record page's pane, as its maker made it.
    QWidget* recordVC() const { return m_recordVC; }
    QPushButton* displayBtn() const { return m_displayBtn; }
    QPushButton* cameraBtn() const { return m_cameraBtn; }
    QPushButton* recordBtn() const { return m_recordBtn; }
    QPushButton* applyBtn() const { return m_applyBtn; }
    QPushButton* cancelBtn() const { return m_cancelBtn; }
    QWidget* displayContainer() const { return m_displayContainer; }
    QWidget* cameraContainer() const { return m_cameraContainer; }
    QWidget* recordContainer() const { return m_recordContainer; }
    QWidget* selectionMarker(int tag) const;
    QColor titleColor(int tag) const;

private:
    struct Tab {
        QWidget* marker = nullptr;
        QLabel* title = nullptr;
        QPushButton* button = nullptr;
        QWidget* container = nullptr;
    };

    void buildView(LiveToolHost& host, CamUtils& camUtils, CameraManagedObject& cameras,
                   const RecordPaneMaker& makeRecordPane);
    QPushButton* makeTab(const QString& title, int tag, QWidget* parent, Tab& tab);
    const Tab& tab(int tag) const;
    void showTab(int tag);
    bool hasCurrentCamera() const;
    void postClosing();

    LiveToolHost& m_host;
    Tab m_display;
    Tab m_camera;
    Tab m_record;
    int m_shownTab = 0;
    int m_selection = 0;
    bool m_open = false;
    QPushButton* m_displayBtn = nullptr;
    QPushButton* m_cameraBtn = nullptr;
    QPushButton* m_recordBtn = nullptr;
    QPushButton* m_applyBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QWidget* m_displayContainer = nullptr;
    QWidget* m_cameraContainer = nullptr;
    QWidget* m_recordContainer = nullptr;
    CameraSettingVC* m_cameraSettingVC = nullptr;
    AdvancedVC* m_advancedVC = nullptr;
    DisplayVC* m_displayVC = nullptr;
    QWidget* m_recordVC = nullptr;
};
