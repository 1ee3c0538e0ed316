/*
 * Tells the Coordinator how to make the application's screens, each under a storyboard name and a
 * screen name. registerAll() first settles which state objects to use, from the services if given
 * and else from the process-wide ones, and the makers then capture them. Nearly all screens are
 * built only when a maker runs, so registration itself stays cheap. The captures are mostly
 * references, so the state must outlive the last use of the makers. Some makers also wire a screen
 * back to the home window above it, which they find by walking up the parents.
 */
#include "Screens.h"

#include "AppServices.h"
#include "DidEviTourController.h"
#include "HelpGuideController.h"
#include "HomeVC.h"
#include "LicenseAgreementVC.h"
#include "TroubleShootVC.h"
#include "VersionVC.h"
#include "accounts/AccountScreens.h"
#include "accounts/AccountSettingsVC.h"
#include "annotation/AnnotationSettings.h"
#include "annotation/EraserVC.h"
#include "annotation/HighlighterVC.h"
#include "annotation/PenVC.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/WiFiCamera.h"
#include "camera/wifi/WifiListDiscovery.h"
#include "cameras/AddCameraVC.h"
#include "cameras/CameraInfoVC.h"
#include "cameras/CamerasVC.h"
#include "cloud/DriveCaptureUploader.h"
#include "cloud/DriveOptionController.h"
#include "cloud/FavoriteAccess.h"
#include "cloud/ManageDrivesVC.h"
#include "cloud/UploadViewController.h"
#include "core/DelegateReceiver.h"
#include "core/GlobalVariables.h"
#include "files/EditFileFolderController.h"
#include "files/EditNameVC.h"
#include "files/EditVC.h"
#include "files/ListingFoldersVC.h"
#include "files/MoveFileFolderController.h"
#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FileViewerController.h"
#include "library/LibraryVC.h"
#include "liveview/CameraFullScreenSplitScreen.h"
#include "liveview/CameraFullScreenVC.h"
#include "player/PlayerVC.h"
#include "provisioning/APScreenVC.h"
#include "provisioning/WifiDiscovery.h"
#include "search/SearchViewController.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"
#include "viewers/FilesFolderPicker.h"
#include "viewers/FilesFolderVC.h"
#include "viewers/LibraryViewerPages.h"
#include "viewers/ViewallVC.h"
#include "widgets/Coordinator.h"

namespace {
// Without the application's services (tests of single screens): an uploader and a file picker over the state they
// use, made again when that state was made again.
CaptureUploader& fallbackCaptureUploads(GlobalObjects& globals)
{
    // Remembers which state the uploader was built over. A call with another GlobalObjects
    // replaces the uploader and destroys the earlier one, so references returned before must not
    // be used after that.
    static GlobalObjects* over = nullptr;
    static std::unique_ptr<DriveCaptureUploader> uploads;
    if (!uploads || over != &globals) {
        uploads = std::make_unique<DriveCaptureUploader>(globals);
        over = &globals;
    }
    return *uploads;
}

SplitScreenFilePicker& fallbackSplitScreenFiles(GlobalObjects& globals, InterfaceFlags& flags)
{
    // Only the globals are compared: the same globals with other flags give back the picker
    // already made.
    static GlobalObjects* over = nullptr;
    static std::unique_ptr<FilesFolderPicker> files;
    if (!files || over != &globals) {
        files = std::make_unique<FilesFolderPicker>(globals, flags);
        over = &globals;
    }
    return *files;
}

// The same for the access-point set-up's session. Left to the process's end, as the application's own goes with
// its services.
WifiDiscovery& fallbackAccessPointSession(InterfaceFlags& flags)
{
    static InterfaceFlags* over = nullptr;
    static WifiDiscovery* session = nullptr;
    if (!session || over != &flags) {
        // Deleting null on the first call does nothing. Later, a change of flags ends the old
        // session before the new one is made.
        delete session;
        // The gateway address is passed as a function, so the session can ask for it when needed
        // instead of keeping the value from this moment.
        session = new WifiDiscovery(flags, [] { return cameraGatewayIP(); });
        over = &flags;
    }
    return *session;
}
}

// Every argument may be left empty as far as this function goes: relaunch, hubPages and recordings
// are only handed on to the screens that use them, and null services select the process-wide state
// and the fallbacks above.
void Screens::registerAll(std::function<bool()> relaunch, HubWebPage::Factory hubPages, RecordingFinisher* recordings,
                          AppServices* services)
{
    GlobalObjects& globals = services ? services->globals() : GlobalObjects::shared();
    InterfaceFlags& flags = services ? services->flags() : GlobalVariables::interfaceFlags();
    CameraDirectory& cameras = services ? services->cameras() : GlobalVariables::cameraDirectory();
    LiveSession& live = services ? services->live() : GlobalVariables::liveSession();
    // The fallback takes the globals chosen above, so uploads and screens work on the same state.
    // It is built here, during registration, not when a live window opens.
    CaptureUploader& uploads = services ? services->captureUploads() : fallbackCaptureUploads(globals);
    WifiDiscovery& accessPointSession = services ? services->accessPointSession() : fallbackAccessPointSession(flags);
    auto& c = Coordinator::shared();
    // The maker returns a new widget without a parent, so whoever asked for it has to place or own
    // it. The same goes for the plain makers below.
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("HomeVC"), [] { return new HomeVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("CamerasVC"), [&cameras, &live, &flags] {
        // The grid does not know the home window it sits in. The function starts at the grid
        // itself, goes up to the nearest HomeVC and runs the segue there; with none above, nothing
        // happens. It captures nothing, so setting it again for each new Cameras screen changes
        // nothing.
        CamerasVC::setParentSegue([](QWidget* grid, const QString& segue) {
            for (QWidget* w = grid; w; w = w->parentWidget())
                if (auto* home = qobject_cast<HomeVC*>(w))
                    return void(home->performSegue(segue));
        });
        return new CamerasVC(cameras, live, flags, nullptr, WifiListDiscovery::shared());
    });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("LibraryVC"), [&globals] {
        // One static object serves every Library screen, because the screen receives only a
        // pointer to it and it must outlast them all.
        static LibraryViewerPages pages;
        return new LibraryVC(globals, nullptr, nullptr, &pages);
    });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("FilesFolderVC"),
                     [&globals, &flags] { return new FilesFolderVC(globals, flags); });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("ViewallVC"),
                     [&globals, &flags] { return new ViewallVC(globals, flags); });
    // The web viewer ("WebKitVC") comes with the web views module, loaded after the first paint.
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("PlayerVC"), [&flags] { return new PlayerVC(flags); });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("DisplayLibraryItemVC"),
                     [&globals, &flags] { return new DisplayLibraryItemVC(globals, flags); });
    c.registerScreen(QStringLiteral("FileViewer"), QStringLiteral("FileViewerController"),
                     [] { return new FileViewerController; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("SearchViewController"), [&globals] {
        return new SearchViewController(globals);
    });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("LicenseAgreementVC"), [] { return new LicenseAgreementVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("VersionVC"), [] { return new VersionVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("TroubleShootVC"), [] { return new TroubleShootVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("DidEviTourController"), [] { return new DidEviTourController; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("HelpGuideController"), [] { return new HelpGuideController; });
    // The live windows' favourites for their split screen, gathered into the library session.
    auto favourites = std::make_shared<FavoriteAccess>(globals);
    // The favourites object is held by shared_ptr in this maker and again in the callback of each
    // window, so it lives until the last of them has gone. The upload, camera and session objects
    // are references shared by all live windows.
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("CameraFullScreenVC"),
                     [recordings, &cameras, &live, &flags, &globals, &uploads, favourites] {
        return new CameraFullScreenVC(cameras, live, flags, globals, uploads, recordings, nullptr,
                                      [favourites] { favourites->fetchFavorite(true); });
    });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("CameraInfoVC"),
                     [&cameras, &flags] { return new CameraInfoVC(cameras, flags); });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("AddCameraVC"), [] { return new AddCameraVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("UploadViewController"), [&globals] { return new UploadViewController(globals); });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("ManageDrivesVC"), [&globals] { return new ManageDrivesVC(globals); });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("DriveOptionController"), [&globals] { return new DriveOptionController(globals); });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("EditVC"), [&globals] { return new EditVC(globals); });
    // Pen and highlighter work on the same shared annotation settings, while the eraser takes
    // none.
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("PenVC"), [] { return new PenVC(AnnotationSettings::shared()); });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("HighlighterVC"),
                     [] { return new HighlighterVC(AnnotationSettings::shared()); });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("EraserVC"), [] { return new EraserVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("EditNameVC"), [&globals] { return new EditNameVC(globals); });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("ListingFoldersVC"), [&globals] { return new ListingFoldersVC(globals); });
    // This sheet and the move sheet below have storyboard names of their own, so a request must
    // give the same pair of names, not "Main".
    c.registerScreen(QStringLiteral("EditFileFolder"), QStringLiteral("EditFileFolderController"),
                     [&globals] { return new EditFileFolderController(globals); });
    c.registerScreen(QStringLiteral("MoveFileFolder"), QStringLiteral("MoveFileFolderController"),
                     [&globals] { return new MoveFileFolderController(globals); });
    // The account screens are registered by their own function, over the same globals and flags as
    // the rest.
    AccountScreens::registerAll(globals, flags);
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("AccountSettingsVC"), [hubPages, &globals] {
        auto* hub = new AccountSettingsVC(globals, hubPages);
        // Run at each use and not once here, because the hub has only just been made and is not
        // yet inside the home window. Gives null when no HomeVC is above the hub.
        const auto home = [hub]() -> HomeVC* {
            for (QWidget* w = hub->parentWidget(); w; w = w->parentWidget())
                if (auto* found = qobject_cast<HomeVC*>(w))
                    return found;
            return nullptr;
        };
        hub->setTourStarter([hub, home] {
            // Set before the tour is made, so the tour can read it from its constructor on.
            DidEviTourController::isTourFromSettingsHub = true;
            HomeVC* over = home();
            auto* tour = over ? Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("DidEviTourController"))
                              : nullptr;
            // Reached with no home window above the hub or no tour screen to be had. No sheet will
            // open whose closing could bring the hub back, so its controls are enabled here.
            if (!tour) {
                Utilize::shared().enableControls(hub);
                return;
            }
            // The home window becomes the tour's delegate before the sheet is shown, so the tour
            // can hand control back from the start.
            DelegateReceiver::give(tour, over);
            // Escape or the window's close button end the tour too: the home window and the hub come back.
            Coordinator::presentAsSheet(over, tour, [over = QPointer<HomeVC>(over)] {
                // The sheet may outlast the home window; the QPointer is null then and the
                // hand-back is skipped.
                if (over)
                    over->enableViewFromDidEviTour();
            });
        });
        // Looks the home window up when called, as the tour does, and does nothing without one.
        hub->setCamerasTabSwitch([home] {
            if (HomeVC* over = home())
                over->cameraBtnAction();
        });
        return hub;
    });
    c.registerScreen(QStringLiteral("APCameraSetup"), QStringLiteral("APScreenVC"), [relaunch, &cameras, &flags, &accessPointSession] {
        // Filled anew for each wizard, but the pointers lead to shared objects: a wizard opened
        // again continues with the same session, discovery and camera list.
        APWizardServices services;
        services.session = &accessPointSession;
        services.wifi = WifiListDiscovery::shared();
        services.discovery = &UPnPDiscovery::shared();
        services.relaunch = relaunch;
        services.cameras = &cameras;
        services.flags = &flags;
        return new APScreenVC(services);
    });
    // The split screen is given its file picker directly, not through the Coordinator. The
    // fallback picker is built only when there are no services.
    CameraFullScreenSplitScreen::install(services ? &services->splitScreenFiles()
                                                  : &fallbackSplitScreenFiles(globals, flags));
}
