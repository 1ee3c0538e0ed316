/*
 * Loads two libraries after start-up in a fixed chain: shared OpenGL context, web views, vision
 * engine, then the loaded() signal. Each step does its slow part on a one-thread queue and goes
 * back through onMain() to store its result and start the next step, so the members are written on
 * the main thread. A failed step is logged and the chain goes on. Requests made before the web
 * views have been tried are kept and answered once the outcome is known.
 */
#include "LateModules.h"

#include "ArrivingHubPage.h"
#include "DriveTileSource.h"

#include "accounts/HubLinkPage.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "core/WorkerQueue.h"
#include "widgets/Coordinator.h"

#include <QCoreApplication>
#include <QDir>
#include <QOpenGLContext>
#include <QThread>
#include <QThreadPool>

// QtGui's own setter of the context every other context shares with (exported, not in its public headers). Qt
// makes that context while the application object is built when asked to; made here it costs the first window
// nothing.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {
// With a width of one the loads run one after another, away from the threads other work uses.
QThreadPool* loadQueue()
{
    static QThreadPool* pool = newWorkerQueue(QStringLiteral("ModuleLoadQueue"), 1);
    return pool;
}
}

LateModules::LateModules(const InterfaceFlags& flags, const QString& folder, QObject* parent)
    : QObject(parent)
    , m_flags(flags)
    , m_folder(folder)
{
    // Announces the web sheet before a maker for it exists. webViewsOpened() settles this later,
    // with either registerScreen() or screenWillNotArrive().
    Coordinator::shared().expectScreen(QStringLiteral("Main"), QStringLiteral("WebKitVC"));
}

LateModules::~LateModules()
{
    // Withdraws the shared engine only if it is still this object's, so one installed since stays
    // in place.
    if (&VisionEngine::shared() == &m_vision)
        VisionEngine::setShared(nullptr);
}

QString LateModules::defaultFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/velmo"));
}

QString LateModules::webViewsFileName()
{
    return QStringLiteral("libvelmo-webviews.so");
}

QString LateModules::visionFileName()
{
    return QStringLiteral("libvelmo-vision.so");
}

void LateModules::load()
{
    if (m_started)
        return;
    m_started = true;
    makeSharedContext();
}

void LateModules::makeSharedContext()
{
    // A context that exists already is kept, and the chain goes straight on to the web views.
    if (QOpenGLContext::globalShareContext()) {
        openWebViews();
        return;
    }
    // Read here because the worker must know where the context belongs. A QObject can only be
    // pushed to another thread by the thread it lives in, so the worker does the move itself
    // before handing the context over.
    QThread* mainThread = thread();
    loadQueue()->start([this, context = QPointer<LateModules>(this), mainThread] {
        auto* shared = new QOpenGLContext;
        const bool made = shared->create();
        shared->moveToThread(mainThread);
        onMain(context, [this, shared, made] {
            // Set even when it could not be made, as Qt does: the web engine reads the shared context's format.
            qt_gl_set_global_share_context(shared);
            if (!made)
                VLOG_WARNING(QStringLiteral("No shared OpenGL context: web pages draw without the graphics processor"));
            openWebViews();
        });
    });
}

void LateModules::openWebViews()
{
    const QString path = QDir(m_folder).filePath(webViewsFileName());
    loadQueue()->start([this, context = QPointer<LateModules>(this), path] {
        QString failure;
        LoadableModule module = LoadableModule::open(path, &failure);
        // The shared_ptr lets the closure be copied without copying the module inside it.
        onMain(context, [this, module = std::make_shared<LoadableModule>(std::move(module)), failure]() mutable {
            webViewsOpened(std::move(*module), failure);
        });
    });
}

// Runs on the main thread with the opened module, or an unloaded one and the reason. The module's
// entry function fills m_web, and the web sheet maker decides whether the load counts as a
// success.
void LateModules::webViewsOpened(LoadableModule module, QString failure)
{
    if (module.isLoaded()) {
        if (auto entry = reinterpret_cast<WebViewsEntry>(module.symbol(kWebViewsEntry, &failure)))
            entry(m_web);
    }
    // The makers in m_web are code inside this library, so the module must stay loaded as long as
    // they can be called.
    m_webModule = std::move(module);
    // Must be set before the waiting pages are served: without web views makeHubPage() would
    // otherwise return another waiting page instead of a link page.
    m_webTried = true;
    if (m_web.webSheet) {
        m_webFailure.clear();
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("WebKitVC"),
                                             [this] { return m_web.webSheet(m_flags); });
        DriveTileSource::setPreviewMaker(m_web.drivePreview);
    } else {
        m_webFailure = failure.isEmpty() ? QStringLiteral("the module has no web views") : failure;
        VLOG_ERROR(QStringLiteral("The web views could not be loaded: ") + m_webFailure);
        Coordinator::shared().screenWillNotArrive(QStringLiteral("Main"), QStringLiteral("WebKitVC"));
    }
    // The list is emptied before the loop runs, and a page closed in the meantime has become a
    // null pointer and is skipped.
    for (const QPointer<ArrivingHubPage>& page : std::exchange(m_waitingPages, {}))
        if (page)
            page->arrive(makeHubPage(page->title()));
    openVision();
}

void LateModules::openVision()
{
    const QString path = QDir(m_folder).filePath(visionFileName());
    loadQueue()->start([this, context = QPointer<LateModules>(this), path] {
        QString failure;
        LoadableModule module = LoadableModule::open(path, &failure);
        VisionEngine* engine = nullptr;
        if (module.isLoaded()) {
            // The entry function runs on the worker too, so making the engine does not hold up the
            // main thread. Without a module or symbol the engine stays null.
            if (auto entry = reinterpret_cast<VisionEngineEntry>(module.symbol(kVisionEngineEntry, &failure)))
                engine = entry();
        }
        onMain(context, [this, module = std::make_shared<LoadableModule>(std::move(module)), engine, failure] {
            m_visionModule = std::move(*module);
            m_visionFailure = engine ? QString() : failure;
            if (!engine)
                VLOG_ERROR(QStringLiteral("The document-vision engine could not be loaded: ") + failure);
            // Called with a null engine as well, so the failure and its reason reach m_vision.
            // m_loaded is set before the signal, so slots already see isLoaded() as true.
            m_vision.arrive(engine, failure);
            m_loaded = true;
            emit loaded();
        });
    });
}

// Tries the module's page first. Once the module has been tried without giving one, the row gets a
// link page; before that it gets a page that is remembered and filled in by webViewsOpened().
HubWebPage* LateModules::makeHubPage(const QString& title)
{
    if (m_web.hubPage) {
        if (auto* page = qobject_cast<HubWebPage*>(m_web.hubPage(title)))
            return page;
    }
    if (m_webTried)
        return new HubLinkPage(title);
    auto* waiting = new ArrivingHubPage(title);
    m_waitingPages.append(waiting);
    return waiting;
}
