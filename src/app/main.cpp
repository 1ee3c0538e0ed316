#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "app/Screens.h"
#include "app/SingleInstanceGuard.h"
#include "store/CoreDataManager.h"
#include "widgets/Alert.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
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

    AppServices::install();
    Screens::registerAll();
    AppDelegate delegate;
    QObject::connect(&CoreDataManager::shared(), &CoreDataManager::storeLoadFailed, &app, [](const QString& message) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::critical,
                                  QApplication::translate("AppDelegate", "The library database could not be opened"),
                                  message);
    });
    delegate.applicationDidFinishLaunching();
    QObject::connect(&app, &QApplication::aboutToQuit, &app, [&delegate] { delegate.applicationWillTerminate(); });
    return app.exec();
}
