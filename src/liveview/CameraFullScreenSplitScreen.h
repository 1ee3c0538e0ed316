#pragma once

#include "CameraListVCDelegate.h"
#include "LiveSplitScreen.h"

#include "cameras/PasscodeViewDelegate.h"

#include "display/SplitScreenCollectionView.h"
#include "display/SplitScreenItemDelegate.h"
#include "display/SplitViewToolBarDelegate.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class CameraDirectory;
class CameraFullScreenVC;
class CameraListVC;
class GlobalObjects;
class PasscodeView;
class QLabel;
class QPushButton;
class SplitScreenFilePicker;
class SplitView;

// The live window's split screen: the two pick lists (files of the current drive, chosen cameras), the tiles they
// make, the answers to the tiles' reports (select, full screen, close, camera list), the removal and replacement
// of camera tiles, the Done step that lays the tiles out by count and orientation, and the camera picker. It works
// on the window's own tile lists and panel. It is the delegate of every tile it lays out. The window owns it (LiveSplitScreen::make) and forwards its
// split-screen operations to it. Main thread only.
class CameraFullScreenSplitScreen : public QObject,
                                    public LiveSplitScreen,
                                    public SplitViewToolBarDelegate,
                                    public SplitScreenItemDelegate,
                                    public SplitScreenCollectionViewDataSource,
                                    public CameraListVCDelegate,
                                    public PasscodeViewDelegate {
    Q_OBJECT
public:
    // files: the library's file picker the drive button opens; none leaves the button without effect.
    CameraFullScreenSplitScreen(CameraFullScreenVC& window, SplitScreenFilePicker* files);
    // Every live window made from now on gets its split screen, with that file picker.
    static void install(SplitScreenFilePicker* files);
    ~CameraFullScreenSplitScreen() override;

    // The two lists and the panel's controls, put into the window's file-selection panel.
    SplitScreenCollectionView* splitscreenCollectionView = nullptr;
    SplitScreenCollectionView* splitscreenCameraCollectionView = nullptr;
    QPushButton* cancelBtn = nullptr;
    QPushButton* accessDriveBtn = nullptr;
    QPushButton* cameraListBtn = nullptr;
    QPushButton* splitscreenPositionBtn = nullptr;

    // ---- Lists ----
    int numberOfItemsInSection(SplitScreenCollectionView* collectionView, int section) override;
    QWidget* itemForRepresentedObjectAt(SplitScreenCollectionView* collectionView, int index) override;
    void selectedItem(int indexPathItem, int indexPathSection, bool isFileSelected) override;
    void selectedCameraItem(int indexPathItem, int indexPathSection, bool isFileSelected) override;
    void localDriveSelectedFiles(int index, bool isFileSelected);
    void googleDriveSelectedFiles(int index, bool isFileSelected);
    void reloadLists();

    // ---- Tile reports ----
    void selectSplitView(const QString& uniqueID) override;
    void fullScreenSplitView(const QString& uniqueID, bool isFullScreen) override;
    void closeSplitViewCamera(const TileCamera& camera) override;
    void closeSplitViewFile(const QUrl& url) override;
    void closeSplitViewFile(const QVariantMap& dict) override;
    void openCameraList(const TileCamera& camera) override;
    void passcodeCheckFailed(WiFiCamera* camera) override;
    void showAIErrorAlert() override;
    void restoreSplitViews();
    // The newest passcode prompt on show, if any; each camera tile has at most one.
    PasscodeView* passcodeView() const;
    PasscodeView* passcodeView(const SplitView* tile) const;
    void dismissPasscodeView(WiFiCamera* camera) override;

    // ---- Camera tiles ----
    // A new tile for a camera entry (Wi-Fi, USB control or capture device); the caller places it.
    SplitView* makeCameraTile(const std::shared_ptr<QObject>& camera);
    void removeSplitCamera(const QObject* camera);
    void replaceSplitCamera(const QObject* camera, const std::shared_ptr<QObject>& replacement);
    // The window's tile-shaped forms.
    void removeSplitCamera(SplitView* tile) override;
    void replaceSplitCamera(SplitView* tile, const QVariant& replacement) override;
    std::optional<int> cameraListIndex(const QObject* camera) const;
    void clearWebPreviews() override;
    // The camera entry a tile shows; null for file tiles.
    std::shared_ptr<QObject> cameraOf(SplitView* tile) const;
    static bool tileMatches(SplitView* tile, const QObject* camera);

    // ---- Hand-off ----
    void toggleFilesSelectionView() override;
    void getLocalDriveImage(const QUrl& item);
    void getGoogleDriveImage(const QVariantMap& item);
    void doneBtnAction() override;
    void arrangeSplitViews();
    void cancelBtnAction();
    // Done pressed: the tiles are laid out; with any tile the picker gives way to them.
    void revealTiles();
    void splitscreenPositionBtnAction();
    void toggleSplitOrientation();
    // Opens the split-screen file picker, a folder view on the default drive, as a sheet over the window.
    void accessDriveBtnAction();
    void dismissControler(bool isDone);
    // Same local file (by path) or same Drive item (by file id, else by name).
    static bool containsSplitScreenItem(const QVariant& item, const QVariantList& list);

    // ---- Camera picker ----
    // Opens the picker over the window; in replace mode when the camera directory's deviceToReplace is set.
    CameraListVC* presentCameraList();
    void showCameraList() override { presentCameraList(); }
    // The picker on show, if any.
    CameraListVC* cameraList() const;
    void refreshCameraList(bool isFromCameraList, const QVariant& deviceToReplace) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The camera tile that shows camera, if any.
    SplitView* tileShowing(const TileCamera& camera) const;
    void installPanel();
    void uncheckFile(const QVariant& entry, const QString& tileIdentity);
    void closeFileEntry(const QVariant& entry);
    void eraseAnnotations();
    void recomputeMainCameras(bool withSecond);
    void stopTileCamera(SplitView* tile);
    QList<SplitView*> tiles() const;
    QList<SplitView*> videoViewTiles() const;
    void deselectTiles();
    // What the camera list offers: the chosen cameras, then the other known ones.
    QVariantList offeredCameras() const;
    QWidget* fileItem(int index);
    QWidget* cameraItem(int index);
    void adopt(SplitView* tile);

    CameraFullScreenVC& m_window;
    // The window's session objects: the cameras of the tiles and the library session.
    CameraDirectory& m_cameras;
    GlobalObjects& m_library;
    SplitScreenFilePicker* m_files = nullptr;
    QHash<const SplitView*, std::shared_ptr<QObject>> m_tileCameras;
    void placePasscodeView();
    // Takes the tile's prompt off the screen and cuts it from the tile's camera, so a late press reaches nothing.
    void dropPasscodePrompt(const SplitView* tile);
    void updateDisableControlLabel();
    void scheduleCameraListReload();

    QPointer<CameraListVC> m_cameraList;
    QHash<const SplitView*, QPointer<PasscodeView>> m_passcodePrompts;
    QPointer<PasscodeView> m_passcodeView;
    bool m_cameraListReloadQueued = false;
    QLabel* m_disableControlLabel = nullptr;
};
