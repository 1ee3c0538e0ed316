#pragma once

#include "CameraListTableView.h"
#include "NSTableViewClickableDelegate.h"

#include "camera/usb/CaptureDevice.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>

class CameraDirectory;
class CameraListVCDelegate;
class QLabel;
class QPushButton;

// The live window's camera picker: every known camera under four tabs (all, Wi-Fi, the maker's USB cameras, other
// capture devices called web cams), each row marked "Occupied", "Split mode used" or "Unused". In normal mode up
// to two cameras are chosen, a click toggling one; in replace mode (the directory's device to replace is set) a
// click puts the clicked camera in place of the tile's camera. It edits a copy of the split-screen selection and
// writes it back only on Done, then tells its delegate. It never connects to a camera. Main thread only.
class CameraListVC : public QWidget, public CameraListTableDataSource, public NSTableViewClickableDelegate {
    Q_OBJECT
public:
    // cameras: the session's camera lists, which the picker reads and, on Done, writes its selection to.
    explicit CameraListVC(CameraDirectory& cameras, QWidget* parent = nullptr);
    ~CameraListVC() override;

    // Not owned; a delegate that is a QObject is dropped when it goes.
    void setDelegate(CameraListVCDelegate* delegate);
    CameraListVCDelegate* delegate() const;
    // Closes the picker after Done; without one the picker stays.
    void setDismissHandler(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    // ---- Outlets ----
    QWidget* backGroundView = nullptr;
    QWidget* cameraListView = nullptr;
    CameraListTableView* cameraListTableview = nullptr;
    QLabel* displayLbl = nullptr;
    QWidget* displayView = nullptr;
    QPushButton* displayBtn = nullptr;
    QWidget* displayBtnView = nullptr;
    QLabel* cameraLbl = nullptr;
    QWidget* cameraView = nullptr;
    QPushButton* cameraBtn = nullptr;
    QWidget* cameraBtnView = nullptr;
    QLabel* advanceLbl = nullptr;
    QWidget* advanceView = nullptr;
    QPushButton* advanceBtn = nullptr;
    QWidget* advanceBtnView = nullptr;
    QLabel* recordLbl = nullptr;
    QWidget* recordView = nullptr;
    QPushButton* recordBtn = nullptr;
    QWidget* recordBtnView = nullptr;
    QWidget* applyView = nullptr;
    QPushButton* doneBtn = nullptr;
    QLabel* youHaveSelecteLabel = nullptr;
    QLabel* selectedCameraLabel = nullptr;
    QLabel* cameraListLabel = nullptr;
    QLabel* allCameraLabel = nullptr;
    QLabel* wifiCameraLabel = nullptr;
    QLabel* usbCameraLabel = nullptr;
    QLabel* webCamLabel = nullptr;

    // ---- Picker state ----
    QList<std::shared_ptr<QObject>> allCameraListDevices;
    QList<std::shared_ptr<QObject>> wifiCameraListDevices;
    QList<std::shared_ptr<QObject>> usbCameraListDevices;
    QList<std::shared_ptr<QObject>> webCamCameraListDevices;
    QVariantList selectedDevicesList;
    bool selectionDidChange = false;
    int selectedBtnTag = 0;
    int selectedRow = -1;
    int preSelectedRow = -1;
    std::shared_ptr<QObject> disableCurrentDevice;

    // ---- Operations ----
    void viewDidLoad();
    void viewWillDisappear();
    void allCameraBtnAction();
    void wifiCameraBtnAction();
    void usbCameraBtnAction();
    void webCamBtnAction();
    void selectFilter(QPushButton* button);
    void highlightFilterTab(QPushButton* button);
    void donebtnAction();
    void updateCameraListTableview();
    void updateSelectedCameraLabel();
    static bool isWebCam(const CaptureDevice& device);
    // The live window's main or second camera: its connection is this computer's own.
    bool isHeldHere(const QObject* camera) const;

    int numberOfRows(CameraListTableView* tableView) override;
    CameraListTableCellView* viewFor(CameraListTableView* tableView, int row,
                                     CameraListTableCellView* reusable) override;
    void tableView(CameraListTableView* tableView, int didClickRow) override;

    // The list of the chosen tab.
    const QList<std::shared_ptr<QObject>>& tabList() const;
    bool isReplaceMode() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildViews();
    std::shared_ptr<QObject> webCamEntry(const CaptureDevice& device);
    QWidget* underlineOf(int tag) const;
    QLabel* tabLabelOf(int tag) const;

    CameraDirectory& m_cameras;
    CameraListVCDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateTracked = false;
    std::function<void()> m_dismiss;
    bool m_disappeared = false;
    int m_highlightedTag = 0;
};
