#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "app/ApplicationRelauncher.h"
#include "app/DriveTileSource.h"
#include "app/LateModules.h"
#include "app/Screens.h"
#include "app/SingleInstanceGuard.h"
#include "app/StartupProfile.h"
#include "app/WindowController.h"
#include "core/LargeBuffers.h"
#include "core/MainThread.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/WorkerQueue.h"
#include "display/VisionEngine.h"
#include "recording/RecordingFinisher.h"
#include "store/CoreDataManager.h"
#include "store/GlobalObjects.h"
#include "widgets/Alert.h"
#include "widgets/ApplicationStyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QIcon>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef VELMO_MEDIA_ON_DEMAND
#include "executable/MediaLibraries.h"
#endif

int main(int argc, char* argv[])
{
    StartupProfile::mark("main");
    // Before any thread allocates frames: frame-sized buffers stay in the process and are reused.
    LargeBuffers::keep();
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    if (StartupProfile::enabled())
        std::fprintf(stderr, "step %-24s %8.3f ms\n", "QApplication", sinceMain.nsecsElapsed() / 1e6);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    QApplication::setOrganizationName(QStringLiteral("Velmo"));
    QApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("velmo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/velmo.svg")));
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    if (QFontDatabase::families().contains(QStringLiteral("Open Sans")))
        QApplication::setFont(QFont(QStringLiteral("Open Sans"), 10));
    ApplicationStyle::install(app);

    // Before anything touches preferences, the store or the log: a second copy only says so and leaves.
    SingleInstanceGuard guard;
    if (!guard.tryAcquire()) {
        AppDelegate::showDuplicateInstanceAlert([] { QApplication::quit(); });
        return app.exec();
    }

    // The session objects and the services over them; everything made below goes before them.
    std::unique_ptr<AppServices> services;
    StartupProfile::measure(QStringLiteral("AppServices"), [&services] { services = std::make_unique<AppServices>(); });
    // The web views and the vision engine are loaded after the first paint; until then what needs them waits.
    LateModules modules(services->flags());
    VisionEngine::setShared(&modules.visionEngine());
    ApplicationRelauncher relauncher(guard);
    // Recordings still finishing their files when their live window goes; quitting waits for them (at most ten
    // seconds) rather than cut them off.
    RecordingFinisher recordings(services->captureUploads());
    recordings.holdQuitOf(app);
    StartupProfile::measure(QStringLiteral("Screens::registerAll"), [&relauncher, &modules, &recordings, &services] {
        Screens::registerAll([&relauncher] { return relauncher.relaunch(); },
                             [&modules](const QString& title) { return modules.makeHubPage(title); }, &recordings,
                             services.get());
    });
    AppDelegate delegate(services->globals());
    QObject::connect(&CoreDataManager::shared(), &CoreDataManager::storeLoadFailed, &app, [](const QString& message) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::critical,
                                  QApplication::translate("AppDelegate", "The library database could not be opened"),
                                  message);
    });
    delegate.applicationDidFinishLaunching();
    StartupProfile::mark("launched");
    const auto loadModules = [&modules] {
        if (StartupProfile::quitsAtFirstPaint())
            return;
        modules.load();
#ifdef VELMO_MEDIA_ON_DEMAND
        static bool mediaLoading = false;
        if (!mediaLoading) {
            mediaLoading = true;
            newWorkerQueue(QStringLiteral("MediaLibraryLoadQueue"), 1)->start(&MediaLibraries::load);
        }
#endif
    };
    // A turn after the first paint: what the window's views start after their own first frame (the Cameras tab's
    // discovery and device scans start threads) goes first, since a thread started while a module loads waits for
    // the loader.
    StartupProfile::afterFirstPaint(delegate.windowController()->window(),
                                    [&modules, loadModules] { QTimer::singleShot(0, &modules, loadModules); });
    // Also when the window does not paint soon (started hidden or minimised).
    QTimer::singleShot(3000, &modules, loadModules);
    if (StartupProfile::loadsModules())
        QObject::connect(&modules, &LateModules::loaded, &app, [&modules] {
            StartupProfile::modulesLoaded(modules.webViewsFailure(), modules.visionFailure());
        });
    QObject::connect(&app, &QApplication::aboutToQuit, &app, [&delegate] { delegate.applicationWillTerminate(); });
    const int code = app.exec();
    dropPendingHandOffs();
    if (!recordings.isIdle()) {
        // Past the bound a recording still writes on its own thread; it keeps what its file's fragments hold, and the
        // process ends without taking apart the objects that thread may still touch.
        VLOG_ERROR(QStringLiteral("Quitting with a recording unfinished"));
        flushTroubleshootLog();
        Preferences::flushAll();
        std::_Exit(code);
    }
    return code;
}
