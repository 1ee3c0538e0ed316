#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "app/DriveTileSource.h"
#include "app/HubBrowserPage.h"
#include "app/Screens.h"
#include "app/ApplicationRelauncher.h"
#include "app/SingleInstanceGuard.h"
#include "app/StartupProfile.h"
#include "app/WindowController.h"
#include "core/MainThread.h"
#include "store/CoreDataManager.h"
#include "widgets/Alert.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QIcon>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char* argv[])
{
    StartupProfile::mark("main");
    QElapsedTimer sinceMain;
    sinceMain.start();
    // The web engine's views share the application's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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

    // Before anything touches preferences, the store or the log: a second copy only says so and leaves.
    SingleInstanceGuard guard;
    if (!guard.tryAcquire()) {
        AppDelegate::showDuplicateInstanceAlert([] { QApplication::quit(); });
        return app.exec();
    }

    StartupProfile::measure(QStringLiteral("AppServices::install"), [] { AppServices::install(); });
    // The web preview of a Drive video inside its tile; only the executable links the web engine.
    DriveTileSource::setPreviewMaker([](QWidget* host, const QUrl& webLink) {
        for (QWidget* old : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            old->deleteLater();
        if (!host->layout()) {
            auto* layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        auto* page = new QWebEngineView(host);
        host->layout()->addWidget(page);
        page->load(webLink);
        return true;
    });
    ApplicationRelauncher relauncher(guard);
    StartupProfile::measure(QStringLiteral("Screens::registerAll"),
                            [&relauncher] {
                                Screens::registerAll([&relauncher] { return relauncher.relaunch(); },
                                                     [](const QString& title) { return new HubBrowserPage(title); });
                            });
    AppDelegate delegate;
    QObject::connect(&CoreDataManager::shared(), &CoreDataManager::storeLoadFailed, &app, [](const QString& message) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::critical,
                                  QApplication::translate("AppDelegate", "The library database could not be opened"),
                                  message);
    });
    delegate.applicationDidFinishLaunching();
    StartupProfile::mark("launched");
    if (StartupProfile::enabled())
        StartupProfile::afterFirstPaint(delegate.windowController()->window(), [] {});
    QObject::connect(&app, &QApplication::aboutToQuit, &app, [&delegate] { delegate.applicationWillTerminate(); });
    const int code = app.exec();
    dropPendingHandOffs();
    return code;
}
