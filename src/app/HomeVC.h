#pragma once

#include <QFrame>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "DidEviTourControllerDelegate.h"
#include "HelpGuideControllerDelegate.h"
#include "accounts/EditAccVCDelegate.h"
#include "accounts/ProfileAccVCDelegate.h"
#include "cameras/AddCameraVCDelegate.h"
#include "cameras/CameraInfoVCDelegate.h"
#include "cloud/UploadViewControllerDelegate.h"
#include "core/TextEnumerations.h"
#include "files/EditFileFolderControllerDelegate.h"
#include "files/MoveFileFolderControllerDelegate.h"
#include "liveview/CameraFullScreenVCDelegate.h"
#include "search/SearchViewControllerDelegate.h"
#include "widgets/CircularProgressController.h"
#include "widgets/ErrorPopupVCDelegate.h"

namespace Ui {
class HomeVC;
}

// The main window's content: a header with the profile button and the Cameras, Library and Settings tabs, the
// three embedded tab screens, the library search, the upload-destination box and the profile popover. It is
// the source of the dialogs the tabs open (segues) and the delegate they hand control back to.
class HomeVC : public QWidget,
               public ErrorPopupVCDelegate,
               public MoveFileFolderControllerDelegate,
               public EditFileFolderControllerDelegate,
               public SearchViewControllerDelegate,
               public CameraFullScreenVCDelegate,
               public AddCameraVCDelegate,
               public CameraInfoVCDelegate,
               public UploadViewControllerDelegate,
               public ProfileAccVCDelegate,
               public EditAccVCDelegate,
               public HelpGuideControllerDelegate,
               public DidEviTourControllerDelegate {
    Q_OBJECT
public:
    explicit HomeVC(QWidget* parent = nullptr);
    ~HomeVC() override;

    // Tab screens the later parts of the application register with the Coordinator under "Main"; a tab whose
    // screen is not registered shows its title and an empty state.
    static constexpr const char* kTabScreens[3] = {"CamerasVC", "LibraryVC", "AccountSettingsVC"};

    // Actions.
    void cameraBtnAction();
    void libraryBtnAction();
    void settingsBtnAction();
    void searchBtnAction();
    void profileBtnAction(QWidget* sender);
    void upLoadDataGoogledriveBtnAction();
    void upLoadDataYoutubeBtnAction();
    void upLoadDataCancelBtnAction();
    void logoutBtnAction();

    // The shared tab switcher; the account settings hub has the same one.
    void buttonClicked(QWidget* camerasView, QWidget* camerasBtn, QWidget* libraryView, QWidget* libraryBtn,
                       QWidget* settingsView, QWidget* settingsBtn, const QString& title,
                       QWidget* camerasContainerView, QWidget* libraryContainerView, QWidget* settingsContainerView,
                       QWidget* camerasLbl, QWidget* libraryLbl, QWidget* settingsLbl);
    void showSelectedTab();
    int topTabbarIndex = 0;

    // Segues: the destination is made through the Coordinator ("Main", the destination's type name), prepared
    // here and presented. Returns false when the destination is not available in this build.
    bool performSegue(const QString& identifier, QObject* sender = nullptr);
    static QString destinationOfSegue(const QString& identifier);

    // Hand-backs of the dialogs, the live view, the upload bar and the search, through each screen's delegate
    // interface.
    void buttonClickedFromCameraView() override;
    void dismissCameraFullScreenViewAndUploadCapturedContents(bool isUserCapturedCameraStreamingData) override;
    void dismissUploadBar() override;
    void dismissViewFromInfo() override;
    void dismissErrorPopup() override;
    void dismissMoveFileFolderController() override;
    void dismissEditFileFolderController() override;
    void dismissViewFromAddCamera(const QVariantMap& deviceInfo) override;
    void closeViewFromAddCamera() override;
    void enableViewFromProfile() override;
    void enableViewFromHelp() override;
    void enableViewFromManageAccounts() override;
    void enableViewFromDidEviTour() override;
    // The profile popover's manage-accounts item shows the Settings tab's Accounts page.
    void manageAccBtnTapped() override;
    // The profile popover's help item opens the help guide over the home window.
    void helpGuideBtnTapped() override;

    void checkForAutomaticCameraUploadFilesCompleted();
    void updateUploadProgressLabel();
    void performSignOut();
    void dismissPopOver();
    void returnToLogIn();

    // Notification handlers.
    void enableAlertView();
    void loadUploaderView(UploadType type);
    void dismissBottomBar();
    void loadMoveFileFolderView();
    void showFileFolderEditNamePopUp();
    void displayProgress();
    void dismissProgress();

    void windowWillMiniaturize();
    void windowDidDeminiaturize();

    // What the profile button shows for a login kind (absent: nullopt) and e-mail.
    static QString profileInitial(std::optional<int> loginType, const QString& email);

    // The screen of a tab; the Library and Settings screens are made after the home window's first paint, or here
    // when asked for earlier.
    QWidget* tabScreen(int index);
    QWidget* tabContainer(int index) const;
    QTimer* automaticUploadStatusTimer() const { return m_automaticUploadStatusTimer; }
    CircularProgressController* cameraProgress() const { return m_cameraProgress; }
    QWidget* uploadBar() const { return m_uploadBar; }
    QWidget* moveFileFolderVC() const { return m_moveFileFolderVC; }
    QWidget* editFileFolderVC() const { return m_editFileFolderVC; }
    QWidget* uploadViewBox() const;
    QWidget* profilePopover() const { return m_profilePopover; }
    UploadType uploadDestination = UploadType::gdrive;
    Ui::HomeVC* ui() const { return m_ui.get(); }

private Q_SLOTS:
    void screenSaverActiveChanged(bool active);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The second half of a segue: the home window steps aside and destination is shown.
    void presentSegue(const QString& identifier, QWidget* destination);
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    void registerObservers();
    void embedTabScreen(int index);
    // Makes the hidden tabs up to index (1 Library, 2 Settings) that are not made yet.
    void embedLaterTabScreens(int upTo = 2);
    void startAutomaticUploadStatusTimer();
    void stopAutomaticUploadStatusTimer();
    void showNoInternetAlert();
    void setSelectionBarVisible(bool visible);
    void enableHome();
    void disableHome();
    QWidget* bottomBar() const;
    void placeUploadBox();
    void openFileSheet(const QString& storyboard, const QString& identifier, const QSize& size,
                       QPointer<QWidget>* presented);

    std::unique_ptr<Ui::HomeVC> m_ui;
    QPointer<QTimer> m_automaticUploadStatusTimer;
    QPointer<CircularProgressController> m_cameraProgress;
    QPointer<QWidget> m_uploadBar;
    QPointer<QWidget> m_moveFileFolderVC;
    QPointer<QWidget> m_editFileFolderVC;
    QPointer<QFrame> m_profilePopover;
    QPointer<QWidget> m_bottomBarView;
    // Sheets presented and not yet handed back; a sheet closed by any other route than its own buttons is
    // handed back when it goes.
    QSet<QString> m_awaitingHandBack;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    void handBackOnce(const QString& identifier);
    bool m_observing = false;
    bool m_miniaturized = false;
    int m_laterTabsEmbedded = 0;
    bool m_laterTabsScheduled = false;
};
