/*
 * Builds the application's session objects and services, plugs them into the shared hooks that
 * other layers read, and unplugs them in the destructor. Three small adapters turn interface calls
 * from the selection bar, the utilities and the camera code into calls on the shared globals, the
 * alerts and the toast widgets. The constructor creates Parts, binds the globals and the session,
 * then registers the adapters, the Drive hooks and the sign-in notices. Several hooks hold bare
 * pointers into Parts, so the destructor has to clear them before Parts is freed.
 */
#include "AppServices.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include "DriveFilesClient.h"
#include "DriveTileSource.h"
#include "camera/wifi/CameraAlertPresenter.h"
#include "cloud/DataProvider.h"
#include "cloud/DriveCaptureUploader.h"
#include "cloud/GoogleDriveProvider.h"
#include "cloud/GoogleSignIn.h"
#include "cloud/GoogleSignInWaitVC.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/CameraDirectory.h"
#include "core/GlobalVariables.h"
#include "core/InterfaceFlags.h"
#include "core/LiveSession.h"
#include "display/VisionEngine.h"
#include "library/CellConfigure.h"
#include "provisioning/WifiDiscovery.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/LocalDriveService.h"
#include "store/UtilizePresenter.h"
#include "viewers/FilesFolderPicker.h"
#include "widgets/Alert.h"
#include "widgets/BottomBarContext.h"
#include "widgets/ProgressHUD.h"
#include "widgets/LoaderView.h"
#include "widgets/Toast/ToastView.h"
#include "widgets/ViewFadeExtensions.h"

namespace {

// Keeps no state of its own: it looks the shared objects up again on every call, so it may be used
// only while AppServices has the globals bound.
class GlobalBottomBarContext : public BottomBarContext {
public:
    QStringList uploadDriveDataSource() const override
    {
        // The session keeps the paths as variants, so the caller gets a converted copy; changes to
        // that copy count only once they are written back through setUploadDriveDataSource().
        QStringList paths;
        for (const QVariant& v : GlobalObjects::shared().uploadDriveDataSource)
            paths << v.toString();
        return paths;
    }
    void setUploadDriveDataSource(const QStringList& paths) override
    {
        QVariantList list;
        for (const QString& p : paths)
            list << p;
        GlobalObjects::shared().uploadDriveDataSource = list;
    }
    bool uploadFlag(UploadFlag flag) const override { return flagRef(flag); }
    void setUploadFlag(UploadFlag flag, bool on) override { flagRef(flag) = on; }
    // Null when no view is set or when the stored object is not a widget.
    QWidget* sharedView() const override { return qobject_cast<QWidget*>(GlobalObjects::shared().sharedView.data()); }
    void setSharedView(QWidget* view) override { GlobalObjects::shared().sharedView = view; }
    QString emailString() const override { return GlobalObjects::shared().emailString; }
    void setEmailString(const QString& email) override { GlobalObjects::shared().emailString = email; }
    QString qorxFolderPath() const override
    {
        const auto& folder = GlobalObjects::shared().qorxFolderPath;
        return folder ? folder->toLocalFile() : QString();
    }
    void setQorxFolderPath(const QString& path) override
    {
        GlobalObjects::shared().qorxFolderPath = QUrl::fromLocalFile(path);
    }
    bool removeLocalFiles(const QString& path) override
    {
        // The result comes from a local the callback writes by reference, so this relies on the
        // service answering before it returns; without an answer the result stays false.
        bool removed = false;
        LocalDriveService::shared().removeLocalFiles(path, [&removed](bool ok) { removed = ok; });
        return removed;
    }
    void deleteFile(const QString& email, const QString& identifier) override
    {
        FilesManagedObject::shared().deleteFile(email, identifier);
    }

private:
    // Maps a flag to the session's own bool by reference, so the getter and the setter share one
    // table. A new enumerator needs a case here, or it would read and write isUploadStarted
    // through the final return.
    static bool& flagRef(UploadFlag flag)
    {
        auto& g = GlobalObjects::shared();
        switch (flag) {
        case isCancelUploadOperation: return g.isCancelUploadOperation;
        case isUploadOperationInProgress: return g.isUploadOperationInProgress;
        case uploadStatus: return g.uploadStatus;
        case isUploadStarted: break;
        }
        return g.isUploadStarted;
    }
};

// The utilities pass views around as plain QObjects; the casts back to QWidget happen here, and an
// object that is no widget is ignored.
class WidgetUtilizePresenter : public UtilizePresenter {
public:
    void showYesNoQuestion(const QString& title, const QString& message,
                           std::function<void(bool)> completion) override
    {
        Alert::shared().showYesNoQuestion(title, message, std::move(completion));
    }
    QObject* makeToast(QObject* containerView, const QString& message) override
    {
        auto* container = qobject_cast<QWidget*>(containerView);
        // Without a usable container there is no toast, and the caller has to expect nullptr.
        if (!container)
            return nullptr;
        auto* toast = new ToastView(message, container);
        toast->show();
        return toast;
    }
    void fadeOut(QObject* view) override
    {
        if (auto* widget = qobject_cast<QWidget*>(view))
            fadeOutAndRemove(widget);
    }
};

class WidgetCameraAlertPresenter : public CameraAlertPresenter {
public:
    void showWarningAlert(const QString& title, const QString& message) override
    {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, title, message);
    }
};

}

// Members are made in the order written and destroyed in the reverse: the session objects first, the services
// that read them after.
struct AppServices::Parts {
    GlobalObjects globals;
    CameraDirectory cameras;
    LiveSession live;
    InterfaceFlags flags;
    // This and the next two members take references to globals and flags, so both must stay
    // declared above them.
    DriveCaptureUploader captureUploads{globals};
    FilesFolderPicker splitScreenFiles{globals, flags};
    // The gateway address is asked for through a function, so it is looked up when the session
    // needs it and not fixed at start-up.
    WifiDiscovery accessPointSession{flags, [] { return cameraGatewayIP(); }};
    GlobalBottomBarContext bottomBar;
    WidgetUtilizePresenter presenter;
    WidgetCameraAlertPresenter cameraAlerts;
    DriveTileSource driveTiles;
    // Library cells of Google Drive fetch their previews through one provider that lives with the application.
    std::unique_ptr<DataProvider> thumbnails = std::make_unique<DataProvider>();
    // The handles are kept for the destructor. The two sign-in connections have no context object,
    // so Qt would not end them when this object goes.
    QMetaObject::Connection releaseEngines;
    QMetaObject::Connection signInNotice;
    QMetaObject::Connection signInWait;
};

AppServices::AppServices()
    : m_parts(std::make_unique<Parts>())
{
    Parts& p = *m_parts;
    // Bound before the steps below, so that whatever they install finds the session in place; the
    // destructor unbinds it near the very end.
    GlobalObjects::bindShared(&p.globals);
    GlobalVariables::bindSession(&p.cameras, &p.live, &p.flags);
    // Engine workers end before the application's objects go away.
    if (auto* app = QCoreApplication::instance())
        p.releaseEngines = QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
            VisionEngine::shared().freeAutomaticCorrection();
            VisionEngine::shared().freeIncreasesResolution();
        });
    CameraAlertPresenter::setShared(&p.cameraAlerts);
    BottomBarContext::setShared(&p.bottomBar);
    UtilizePresenter::setShared(&p.presenter);
    WiFiCamera::setHideLoaderAfterDelay([] { LoaderView::shared().hideLoaderAfterDelay(); });
    GoogleDriveProvider::install();
    DriveFilesClient::install();
    TileCloudSource::setShared(&p.driveTiles);
    // The hook captures a bare pointer to the provider, which Parts owns. It must be emptied
    // before the provider is destroyed.
    CellConfigure::shared().setThumbnailFetch(
        [thumbnails = p.thumbnails.get()](const QString& link, const QString& name, CellConfigure::ThumbnailDone done) {
            thumbnails->downloadThumbnailFromGoogleDrive(link, name, std::move(done));
        });
    p.signInNotice = QObject::connect(&GoogleSignIn::shared(), &GoogleSignIn::userNotice,
                                      [](const QString& title, const QString& message) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, title, message);
    });
    // While a Google sign-in waits for the browser, the user sees where to go on and can cancel it.
    p.signInWait = QObject::connect(&GoogleSignIn::shared(), &GoogleSignIn::waitingForBrowser,
                                    [](GoogleSignIn::Service service) {
        GoogleSignInWaitVC::showFor(service, Alert::hostWindow());
    });
}

// The reverse of the constructor, written out: nothing made here is reached after it went.
AppServices::~AppServices()
{
    Parts& p = *m_parts;
    // The signals are cut first, so no sign-in notice can open a window while the rest is being
    // taken down.
    QObject::disconnect(p.signInWait);
    QObject::disconnect(p.signInNotice);
    // Emptied before the reset on the next line, since the hook still points at the provider.
    CellConfigure::shared().setThumbnailFetch({});
    p.thumbnails.reset();
    TileCloudSource::setShared(nullptr);
    WiFiCamera::setHideLoaderAfterDelay({});
    UtilizePresenter::setShared(nullptr);
    BottomBarContext::setShared(nullptr);
    CameraAlertPresenter::setShared(nullptr);
    // If no application object existed at construction, this handle is empty and disconnecting it
    // does nothing.
    QObject::disconnect(p.releaseEngines);
    // Freed here as well, because aboutToQuit is sent only when a running event loop ends. After a
    // normal quit this is the second call.
    VisionEngine::shared().freeAutomaticCorrection();
    VisionEngine::shared().freeIncreasesResolution();
    // The camera objects talk to Qt and to the notification hub when they go: they go while both still exist.
    p.cameras.releaseCameras();
    GlobalVariables::bindSession(nullptr, nullptr, nullptr);
    GlobalObjects::bindShared(nullptr);
    // Parts goes last, once the shared pointers are null; p must not be used after this line.
    m_parts.reset();
}

// The references handed out here and below are valid only as long as this AppServices lives.
GlobalObjects& AppServices::globals() { return m_parts->globals; }
CameraDirectory& AppServices::cameras() { return m_parts->cameras; }
LiveSession& AppServices::live() { return m_parts->live; }
InterfaceFlags& AppServices::flags() { return m_parts->flags; }
CaptureUploader& AppServices::captureUploads() { return m_parts->captureUploads; }
SplitScreenFilePicker& AppServices::splitScreenFiles() { return m_parts->splitScreenFiles; }
WifiDiscovery& AppServices::accessPointSession() { return m_parts->accessPointSession; }
