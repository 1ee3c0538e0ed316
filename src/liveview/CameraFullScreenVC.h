#pragma once

#include "CameraFullScreenVCDelegate.h"
#include "LiveSplitScreen.h"
#include "SplitScreenTiles.h"
#include "livehost/ToolBarView.h"
#include "livehost/VisionState.h"

#include "core/DelegateReceiver.h"
#include "livehost/AnnotationOverlay.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"
#include "widgets/Toast/ToastHost.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnnotationPanel;
class CamSocketConnection;
class CamUtils;
class CameraDirectory;
class CaptureUploader;
class GlobalObjects;
class InterfaceFlags;
class LiveSession;
class CameraStatusReader;
class CaptureTool;
class FocusControl;
class GlobalObjects;
class PanZoomPads;
class RecordingFinisher;
class CaptureDeviceWatch;
class CircularProgressController;
class DisableScrollView;
class DisableSlider;
class FilesSelectionPanel;
class LiveTool;
class LoaderView;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class RecordingControl;
class SplitView;
class USBDeviceControl;
class USBDevicePlayer;
class VisionControl;
class VisionPanel;
class WiFiCamera;
class WindowCameraRelay;
class WindowTool;
struct Notification;

// The live view window: shows the chosen camera (and up to three further cameras or files) in display tiles,
// carries the toolbar and the tool panels, steers the main camera (zoom, pan, focus, freeze, rotation), follows
// its connection, battery and freeze state, and closes back to the home window. One object per opening, made
// through the coordinator as "Main"/"CameraFullScreenVC"; main thread only.
//
// The operations of the later tools (capture, recording, annotation drawing, document vision, camera settings,
// split screen) are members of this class too; until their code lands their entry points tell the user the tool
// is not available yet.
class CameraFullScreenVC : public QWidget, public LiveToolHost, public DelegateReceiver, public ToastHost {
    Q_OBJECT
public:
    // recordings finishes the recordings the window lets go of before their files are done; without it (tests of
    // other tools) the window keeps a finisher of its own, which lets such recordings finish unreported as it goes.
    // loadSplitScreenFavourites gathers the favourite files the split screen offers; it runs each time the window
    // is about to show, once the window has emptied the shared list.
    // cameras, live, flags and library: the session objects the window shares with the other screens, as the
    // application keeps them. uploads takes the window's captures to the library's drive.
    CameraFullScreenVC(CameraDirectory& cameras, LiveSession& live, InterfaceFlags& flags, GlobalObjects& library,
                       CaptureUploader& uploads, RecordingFinisher* recordings = nullptr, QWidget* parent = nullptr,
                       std::function<void()> loadSplitScreenFavourites = {});
    ~CameraFullScreenVC() override;

    // The home window; kept when it implements CameraFullScreenVCDelegate or offers its two methods by name.
    void setDelegate(QObject* delegate) override;
    QObject* delegate() const { return m_delegate; }

    // ---- Lifecycle ----
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    virtual void addObservers();
    virtual void removeObservers();
    void windowWillMiniaturize();
    void windowDidDeminiaturize();
    void windowDidResize();
    bool shouldPerformSegue(const QString& identifier);
    bool performSegue(const QString& identifier);
    void closeBtnAction();
    // Tool-tip texts of the pad controls, by their tags.
    QString stringForToolTip(int tag) const;

    // ---- Layout and pinch zoom ----
    void expandBtnAction();
    void panZoomHideBtnAction();
    void magnifyWithEvent(double magnification);
    void showVisionScope(bool show);
    void setVisionSheetHidden(bool hidden);
    void resetSelectRect();
    void resetVisionState();
    void updateSplitPositionViews();
    void profileBtnAction();

    // ---- Toolbar ----
    void updateToolbar();
    void setToolbarItem(int tag, bool highlighted) override;
    void selectToolbarItem(int tag) override;
    void resetToolbarSelection();
    // The tag of the toolbar item chosen last; -1 for none.
    int selectedToolbarItem() const { return selectedItem; }
    void alignToolPanels();
    void restoreToolbarHighlights();
    void loadToolbarItems();
    void reloadToolbarItems();
    // The click of a cell; any other sender counts as tag 0.
    void toolbarItemAction(QObject* sender);
    void takeScreenshot();
    void blink(QWidget* view);
    bool isBlinking(QWidget* view) const;
    // The cell of a tag, when it is on show.
    ToolBarView* toolbarCell(int tag) const;

    // ---- Camera control ----
    void loadCameraView();
    // Identifiers: "ZoomIn", "ZoomOut"; "Left", "Right", "Up", "Down".
    void zoomBtnAction(const QString& identifier);
    void panBtnAction(const QString& identifier);
    void digitalZoomIn();
    void digitalZoomOut();
    void digitalPanX(bool left);
    void digitalPanY(bool up);
    void rotateMainTile();
    void setFreeze(bool frozen);
    // A camera that freezes itself cannot while its command connection is down: the teacher is told (true), and
    // nothing changes.
    bool refusesFreezeWithoutControls();
    void togglePanZoomImage(QWidget* pad);

    // ---- Focus ----
    void openFocusPanel();
    void closeFocusPanel();
    void autoFocusSwitchBtnAction();
    void manualFocusSliderAction();
    void autoFocus();

    // ---- Annotation hosting ----
    // Identifiers: "AnnotateClear", "AnnotateEraser", "AnnotateHighlighter", "AnnotatePen".
    void annotateBtnsAction(const QString& identifier, QWidget* sender = nullptr);

    // ---- Connection and status ----
    void reloadUSBPlayer();
    void usbFocus();
    void updateBatteryImage();
    void dismissFromSettingsView();
    void doneTCPConnectionToCam(const Notification& notification);
    // The main tile's connection reports to the window, every other Wi-Fi tile's to a relay of its own; a camera
    // that has just become the main one brings the freeze its keep-alive last reported.
    void adoptTileConnections();
    void closeCameraConnection();
    void updateFreezeState(bool freeze);
    void updateCameraStatusWithStatus(bool status, const QString& ipAddress);
    void updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo);
    // What the window gives its main camera, its USB camera view and its single tile to report to.
    WindowCameraRelay& cameraRelay() const { return *m_cameraRelay; }

    // ---- Close sequence and notification handlers ----
    void closeVideo();
    // deviceToReplace: an entry of the camera lists, or an invalid variant for none.
    void refreshCameraList(bool isFromCameraList, const QVariant& deviceToReplace = {});
    void hideVisionTools();
    void hideAnnotationTools();
    void hideRecordTools();
    void hideSnippingTools();
    void refreshZoomPad();
    void refreshPanPad();
    void deviceWasDisconnected(const QString& uniqueID);
    void displayProgress();
    void dismissProgress();
    void updateCameraListTableview();
    void isCameraMirror();
    void dismissPopover();

    // ---- Tiles (the split-screen code extends these) ----
    void doneBtnAction();
    void selectSplitView(const QString& uniqueID);
    void clearWebPreviews();
    void removeSplitCamera(SplitView* tile);
    void replaceSplitCamera(SplitView* tile, const QVariant& replacement);
    // Position of a camera (by unique id or MAC address) in the directory's selectedDevicesList; -1 when absent.
    int cameraListIndex(const QString& identity) const;
    void toggleFilesSelectionView();
    SplitView* mainTile() const;
    LiveSplitScreen* splitScreen() const { return m_splitScreen.get(); }
    // The split screen's file-selection panel.
    FilesSelectionPanel* filesSelectionPanel() const { return filesSelectionView; }
    // The picture is frozen (by a control or by the camera itself).
    bool isFrozen() const { return freezeEnabled; }
    // The toolbar is on show (not collapsed).
    bool isToolbarShown() const;
    // The camera settings and battery buttons of the top row.
    void setSettingsButtonShown(bool shown);
    void setBatteryButtonShown(bool shown);
    // The drawing over the picture is emptied and put away.
    void eraseDrawing();
    // Document vision as the window and its vision control see it.
    const VisionState& visionState() const;
    // The split screen's tiles and files.
    SplitScreenTiles& splitTiles() { return m_tiles; }
    const SplitScreenTiles& splitTiles() const { return m_tiles; }

    // ---- Entry points of the later tools ----
    void captureWindowScreenshot();
    // The capture tool, made on first use.
    CaptureTool& captureTool();
    // The still writer's outcome: the camera button's screenshot may be taken again either way.
    void screenshotSaved(bool saved);
    // The camera's capture button asked for a still that is not written yet.
    bool isTakingButtonStill() const { return isScreenshotEnabled; }
    // A still or snip was saved while the window was open: the home window uploads what was captured.
    bool hasCapturedContents() const { return isScreenCaptured; }
    void snippingAction();
    void resetVisionSelection(bool flag);
    void resetImageAction();
    void updateVisionButtonImages(const QString& selected);
    void setVisionEnabled(bool enabled);
    void confirmLeavingVisionMode();
    void showAIErrorAlert();
    void openSettingPopover(QWidget* sender);
    void showAnnotationPopover(const QString& tool, QWidget* anchor);
    void popoverAnnotateClear(bool confirmed);
    void updateClassRoomTimer();
    void layoutClassTimerViews();
    void recorderAction();
    // The toolbar's Record item opens or closes the record panel.
    void toggleRecordPanel();

    // ---- The tools' views and state the window shows ----
    QWidget* zoomView() const;
    QWidget* panView() const;
    QWidget* plusView() const;
    QWidget* minusView() const;
    QWidget* upView() const;
    QWidget* downView() const;
    QWidget* leftView() const;
    QWidget* rightView() const;
    bool panZoomSelected() const;
    QWidget* autoFocusClickView() const;
    QCheckBox* autoFocusSwitch() const;
    DisableSlider* manualFocusSlider() const;
    int newFocusSliderValue() const;
    int batteryLevel() const;

    // ---- What the window offers the tools it hosts ----
    std::shared_ptr<LiveCamera> selectedCamera() const override;
    SplitView* selectedTile() const override;
    QImage currentPicture() const override;
    QWidget* panelParent() override;
    void placePanel(QWidget* panel, int tag) override;
    LiveToolEvents& events() override;
    QWidget* pictureArea(bool allTiles) const override;
    int shownSourceCount() const override;
    void setWindowControlsHidden(bool hidden) override;
    CameraDirectory& cameraDirectory() override { return m_cameras; }
    LiveSession& liveSession() override { return m_live; }
    InterfaceFlags& interfaceFlags() override { return m_flags; }
    // Toasts over the window sit at its centre while the live view is open.
    bool centresToasts() const override;
    // The library session: the drive the split screen lists, the upload and selection state.
    GlobalObjects& libraryObjects() { return m_library; }
    GlobalObjects& globalObjects() override { return m_library; }

    // Where "not available yet" goes; tests replace it.
    static void setUnavailableToolReporter(std::function<void(const QString& tool)> reporter);
    // The order of the close steps as they ran, for the record the tests check.
    QStringList closeSteps() const { return m_closeSteps; }

signals:
    // The screenshot the window grabbed (capture tools take it from here).
    void windowScreenshotTaken(const QImage& image);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CaptureUploader& m_uploads;
    RecordingFinisher* m_recordings;
    CameraDirectory& m_cameras;
    LiveSession& m_live;
    InterfaceFlags& m_flags;
    GlobalObjects& m_library;

    // ---- Stored state ----
    QList<QPointer<ToolBarView>> toolbarArray;
    QVariantList visibleArray;
    int selectedItem = -1;
    int previousItem = -1;
    int saveTotalOfItems = 0;
    bool toolbarSelected = false;
    bool rotateCovered = false;
    bool divideCovered = false;
    bool freezeEnabled = false;
    bool preFreezeEnabled = false;
    bool isScreenshotEnabled = false;
    bool isScreenCaptured = false;
    bool recordEnabled = false;
    SplitScreenTiles m_tiles;
    QPointer<QTimer> usbDismissFromSettingsViewTime;
    std::function<void()> m_loadSplitScreenFavourites;
    QPointer<CircularProgressController> visionProgress;

    // ---- Outlets: frame and picture ----
    QWidget* toolbar = nullptr;
    QWidget* cameraView = nullptr;
    DisableScrollView* cameraZoomScrollView = nullptr;
    QWidget* splitscreenContainer = nullptr;
    QWidget* videoView = nullptr;
    QLabel* videoViewImgView = nullptr;
    QWidget* shadedView = nullptr;
    // Top buttons and the collapse control.
    QPushButton* batteryBtn = nullptr;
    QPushButton* profileBtn = nullptr;
    QPushButton* closeBtn = nullptr;
    QWidget* expandBtnView = nullptr;
    QPushButton* expandBtn = nullptr;
    QLabel* expandImgView = nullptr;
    // Snipping and stills.
    QWidget* snippingClickView = nullptr;
    QWidget* screenshotImgView = nullptr;
    // Split screen.
    FilesSelectionPanel* filesSelectionView = nullptr;
    // The pan button; the pads are the pan and zoom tool's.
    QWidget* panBtnView = nullptr;
    QPushButton* panBtn = nullptr;
    ToolBarImageView* panImgView = nullptr;


    void buildViews();
    void layoutFloatingPanels();
    // Snipping's veil tints the picture only: every other view of the window stays over it and usable.
    void keepControlsOverSelection();
    void positionPanel(QWidget* panel, int tag);
    // Tells the tools when the selected tile or its camera is no longer the one they were last told about.
    void noteSelectedCamera();
    // Tells the tools of a freeze they have not heard of yet.
    void noteFreeze(bool frozen);
    void unavailable(const QString& tool);
    void tellDelegateDisappeared();
    void tellDelegateDismissed();
    void applyPanButton();
    void setPadsOpen(bool open);
    // The first steps of the pad and collapse buttons: the AI selection is put away.
    void putAwayVisionTools();
    void makeTools();
    // The recording control and the class timer, made with the window: their views stand in for the window's.
    RecordingControl& makeRecordingTools();
    // The vision control, a child of the window made on first use; its area selection is snipping's selection view.
    VisionControl& visionControl();
    // A tool whose views the window still carries, or a toolbar action without a panel.
    void addWindowTool(int tag, QList<int> putsAway, std::function<void()> putAway = {});
    // Choosing the item of tag puts away the tools its own tool names, and every tool without an item.
    void putAwayFor(int tag);
    void adoptUSBCameraView();
    // What the camera's keep-alive status block reports: its capture button and its freeze.
    void cameraStatusRead(bool frozen, bool captureButton);
    // A long press asked the camera to focus: the focus cell of the split-screen list shows it.
    void markFocusSelected();
    bool isUSBPath() const;
    USBDeviceControl* mainUSBControl() const;
    CamSocketConnection* mainConnection() const;
    void sendWordsOneByOne(const QString& commandType);
    void tileCameraStopped(SplitView* tile);
    void hideViewAnimated(QWidget* view);
    void refreshBadge();
    void observePadControl(QWidget* control, const QString& identifier, bool zoom);
    void runClose(const char* step, const std::function<void()>& work);

    QPointer<QObject> m_delegate;
    std::unique_ptr<WindowCameraRelay> m_cameraRelay;
    std::unique_ptr<LiveSplitScreen> m_splitScreen;
    QList<int> m_observerTokens;      // removed by removeObservers()
    QList<int> m_lastingObserverTokens; // stay until the window goes
    QPointer<CaptureDeviceWatch> m_deviceWatch;
    QHash<int, QPointer<QWidget>> m_panelAnchors;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_inCloseEvent = false;
    bool m_minimizedState = false;
    int m_usbWaitCounter = 0;
    LiveToolEvents m_toolEvents;
    // The tools' panels, kept over their toolbar cells as the window changes size.
    QList<std::pair<QPointer<QWidget>, int>> m_hostedPanels;
    // What the tools were last told: the selected tile and the object feeding its picture.
    QPointer<SplitView> m_announcedTile;
    QPointer<QObject> m_announcedSource;
    bool m_announcedAny = false;
    bool m_announcedFreeze = false;
    // The controls a screen grab hid, with whether they kept their room when hidden before, to be shown again
    // after it; and how many grabs are under way.
    QList<std::pair<QPointer<QWidget>, bool>> m_hiddenForGrab;
    int m_grabHides = 0;
    bool m_closingAnnounced = false;
    QStringList m_closeSteps;
    // The tools on the host interface; they go before the notifications they follow.
    std::unique_ptr<PanZoomPads> m_pads;
    std::unique_ptr<FocusControl> m_focus;
    std::unique_ptr<AnnotationPanel> m_annotation;
    std::unique_ptr<VisionPanel> m_visionPanel;
    std::unique_ptr<CameraStatusReader> m_statusReader;
    // The record panel and clock, made with the window.
    RecordingControl* m_recording = nullptr;
    std::vector<std::unique_ptr<WindowTool>> m_windowTools;
    // Every tool the window hosts, in the order they are put away.
    QList<LiveTool*> m_tools;
};
