/*
 * Runs the application's start, its update messages and its end. Launching works through a fixed
 * list of timed steps, one of which shows the main window and puts a QuitGuard on it. Closing that
 * window asks applicationShouldTerminate, which saves the store and, if that fails, puts a
 * question to the user. The answer comes back through replyToApplicationShouldTerminate, either
 * during the question or later; m_askingToQuit, m_answerClosesWindow and m_terminationConfirmed
 * carry the state between these calls.
 */
#include "AppDelegate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QStorageInfo>
#include <QTimer>

#include <cstdio>

#include "LaunchUsageEvent.h"
#include "LogSweep.h"
#include "SoftwareUpdate.h"
#include "StartupProfile.h"
#include "UpdateChecker.h"
#include "WindowController.h"
#include "cloud/SampleMSALAuthentication.h"
#include "core/MainThread.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "store/CoreDataManager.h"
#include "store/DriveProvider.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/AlertDisplay.h"

namespace {
// Closing the main window is quitting: the delegate decides whether it may happen.
class QuitGuard : public QObject {
public:
    QuitGuard(AppDelegate* delegate, QObject* parent)
        : QObject(parent)
        , m_delegate(delegate)
    {
    }

protected:
    // Both terminateLater and terminateCancel keep the window open: the event is ignored, and
    // returning true stops it before the window's own close handling.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close &&
            m_delegate->applicationShouldTerminate() != AppDelegate::TerminateReply::terminateNow) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AppDelegate* m_delegate;
};
}

// The updater is given the network manager's raw pointer, so m_network has to be declared before
// m_updater in the class: members are initialised in the order of declaration.
AppDelegate::AppDelegate(GlobalObjects& objects, QObject* parent)
    : QObject(parent)
    , m_objects(objects)
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_updater(std::make_unique<UpdateChecker>(m_network.get()))
{
    // The Microsoft account remembered by the last sign-in, if the identity platform still knows it.
    m_microsoftLookup = []() -> std::optional<QString> {
        const auto found = SampleMSALAuthentication::shared().currentAccount();
        return found.value ? std::optional<QString>(found.value->username) : std::nullopt;
    };
    SoftwareUpdate::setSharedUpdater(m_updater.get());
    // The update checker's user interface: it only ever offers the release page of a newer version.
    connect(m_updater.get(), &UpdateChecker::didFindValidUpdate, this,
            [](const UpdateChecker::Item& item, bool) {
                // Copied out of the item, since the answer that opens the page may come after this
                // handler has returned.
                const QUrl page = item.releasePage;
                QString message = tr("Velmo %1 is available.").arg(item.displayVersion);
                if (page.isEmpty()) {
                    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(), message);
                    return;
                }
                Alert::shared().showDoneCancelAlert(AlertPresenter::system, tr("A new version of Velmo is available"),
                                                    message + u' ' + tr("Open its release page?"),
                                                    [page](bool open) {
                                                        if (open)
                                                            QDesktopServices::openUrl(page);
                                                    });
            });
    // A check the user did not ask for ends silently when it finds nothing; the same holds for a
    // failed one below.
    connect(m_updater.get(), &UpdateChecker::updaterDidNotFindUpdate, this, [](bool interactive) {
        if (interactive)
            Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                                      tr("You're up to date."));
    });
    connect(m_updater.get(), &UpdateChecker::checkFailed, this, [](const QString& reason, bool interactive) {
        if (interactive)
            Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Update check failed"), reason);
    });
}

AppDelegate::~AppDelegate() = default;

// The order matters: firstLaunch, which may delete the stored data, comes before the guest session
// and the main window start. The steps hold this object's pointer, so they must not outlive it.
std::vector<AppDelegate::LaunchStep> AppDelegate::launchSteps()
{
    return {
        {QStringLiteral("readSettingLog"), [] { readSettingLog(); }},
        {QStringLiteral("urlRequestForAI"), [this] { urlRequestForAI(); }},
        {QStringLiteral("startLogFlushTimer"), [this] { startLogFlushTimer(); }},
        {QStringLiteral("deleteLogfile"), [this] { deleteLogfile(); }},
        {QStringLiteral("logDiskCapacity"), [] { logDiskCapacity(); }},
        {QStringLiteral("configMicrosoftAccount"), [this] { configMicrosoftAccount(); }},
        {QStringLiteral("firstLaunch"), [] { firstLaunch(); }},
        {QStringLiteral("registerToolbarItems"), [] { Utilize::shared().registerToolbarItems(); }},
        {QStringLiteral("startGuestSession"), [this] { m_objects.startGuestSession(); }},
        {QStringLiteral("showMainWindow"), [this] { showMainWindow(); }},
        {QStringLiteral("restoreDriveSignIn"), [this] { restoreDriveSignIn(); }},
        {QStringLiteral("configureUpdateChecks"), [this] { configureUpdateChecks(); }},
    };
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    // Set before the steps run, so a call arriving during one of them does not start the launch
    // again.
    m_launched = true;
    for (const LaunchStep& step : launchSteps())
        StartupProfile::measure(step.name, step.run);
}

void AppDelegate::urlRequestForAI()
{
    LaunchUsageEvent::urlRequestForAI(m_network.get());
}

void AppDelegate::startLogFlushTimer()
{
    // One timer at a time; applicationWillTerminate clears the pointer.
    if (m_timer)
        return;
    m_timer = startTroubleshootLogTimer(this);
}

void AppDelegate::deleteLogfile()
{
    LogSweep::deleteLogfile(LogSweep::sweepFolder());
}

// Prints the root volume's figures in decimal gigabytes with up to eight significant digits:
// 2,000,000,000 bytes appear as 2. An unusable volume or a figure that is not positive appears as
// 0.
void AppDelegate::logDiskCapacity()
{
    const QStorageInfo volume(QStringLiteral("/"));
    const bool ok = volume.isValid() && volume.isReady();
    const auto gb = [ok](qint64 bytes) {
        return QString::number(ok && bytes > 0 ? static_cast<float>(bytes) / 1'000'000'000.0f : 0.0f, 'g', 8);
    };
    // Linux has no separate "important" and "opportunistic" figures: what an unprivileged user may take, and
    // what is free at all, stand in for them.
    const QString lines = QStringLiteral("Available     : %1 GB\nImportantUsage: %2 GB\nOpportunistic : %3 GB\n"
                                         "Total         : %4 GB\n")
                              .arg(gb(volume.bytesAvailable()), gb(volume.bytesAvailable()), gb(volume.bytesFree()),
                                   gb(volume.bytesTotal()));
    std::fputs(qPrintable(lines), stdout);
    // Output to a pipe or file is buffered, so without the flush the figures could appear much
    // later.
    std::fflush(stdout);
}

void AppDelegate::configMicrosoftAccount()
{
    // An empty lookup function counts as no account. In that case the stored login type stays as
    // it is; it is not reset.
    const std::optional<QString> account = m_microsoftLookup ? m_microsoftLookup() : std::nullopt;
    if (account) {
        VLOG_DEBUG(QStringLiteral("Microsoft Logged already... Move to Dashboard"));
        Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kLoginType), 2);
        Preferences::shared().synchronize();
    } else {
        VLOG_DEBUG(QStringLiteral("Sign-in Microsoft not done"));
    }
}

// Deletes all stored data once, at the first start with these preferences. The flag is false when
// it was never set, which is what marks a first start.
void AppDelegate::firstLaunch()
{
    auto& prefs = Preferences::shared();
    if (prefs.boolForKey(QString::fromLatin1(PreferenceKeys::kIsSecondLaunch)))
        return;
    // Stored before the deletion, so later starts leave the data alone even if this one ends
    // midway.
    prefs.setValue(QString::fromLatin1(PreferenceKeys::kIsSecondLaunch), true);
    prefs.synchronize();
    ManagedObjects::shared().deleteAllData();
}

// Creates the controller on first use and keeps ownership; callers get a borrowed pointer.
WindowController* AppDelegate::windowController()
{
    if (!m_windowController)
        m_windowController = std::make_unique<WindowController>();
    return m_windowController.get();
}

void AppDelegate::showMainWindow()
{
    WindowController* controller = nullptr;
    // The controller is null until the lambda has run, so measure has to run it before returning.
    // The leading spaces in the name set it off as a part of the launch step being measured around
    // it.
    StartupProfile::measure(QStringLiteral("  build home window"), [this, &controller] { controller = windowController(); });
    controller->windowDidLoad();
    QWidget* window = controller->window();
    // The guard is a child of the window, so it is destroyed together with it.
    window->installEventFilter(new QuitGuard(this, window));
    StartupProfile::measure(QStringLiteral("  show home window"), [window] { window->show(); });
    window->raise();
    window->activateWindow();
    m_objects.window = window;
}

void AppDelegate::restoreDriveSignIn()
{
    // Making the drive client reads the stored sign-in; only the user's sign-out forgets it.
    m_objects.dataProvider();
}

// With the preference on, the checks are requested right here, at launch. The updater's own
// automatic checking is switched off at the end in either case.
void AppDelegate::configureUpdateChecks()
{
    m_updater->resetUpdateCycle();
    m_updater->setSendsSystemProfile(true);
    if (Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsAutoUpdate))) {
        m_updater->checkForUpdates(true);
        m_updater->checkForUpdatesInBackground();
    }
    m_updater->setAutomaticallyChecksForUpdates(false);
}

// Answers terminateNow when the store was saved or the user has already agreed, terminateLater
// while the question is open, and terminateCancel when it was refused before m_quitAnyway
// returned.
AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate()
{
    VLOG_DEBUG(QStringLiteral("applicationShouldTerminate"));
    // After a yes, the window is closed a second time and comes through here again; this lets it
    // pass without another save or question.
    if (m_terminationConfirmed)
        return TerminateReply::terminateNow;
    // One question at a time: closing the window again while it is open only brings nothing new.
    if (m_askingToQuit)
        return TerminateReply::terminateLater;
    CoreDataManager& store = CoreDataManager::shared();
    QString error;
    // The handler writes to a local variable by reference, so the connection lasts only for the
    // save and is cut right after it.
    const auto connection = QObject::connect(&store, &CoreDataManager::saveFailed,
                                             [&error](const QString& message) { error = message; });
    const bool saved = store.saveAction(this);
    QObject::disconnect(connection);
    if (saved)
        return TerminateReply::terminateNow;

    // The default question is installed only when none is set; one already in place is used as it
    // is.
    if (!m_quitAnyway) {
        m_quitAnyway = [](const QString& why, std::function<void(bool)> answer) {
            QString informative = tr("Quitting now will lose any changes you have made since the last successful save");
            if (!why.isEmpty())
                informative += QStringLiteral("\n\n") + why;
            const AlertPanel panel{AlertStyle::warning, tr("Could not save changes while quitting. Quit anyway?"),
                                   informative, {tr("Quit anyway"), tr("Cancel")}};
            // The second button keeps the application running; any other answer quits.
            AlertDisplay::shared().runModal(panel, [answer = std::move(answer)](int response) {
                answer(response != AlertDisplay::kFirstButtonReturn + 1);
            });
        };
    }
    // Both flags are set before asking, because the answer may arrive inside the call. The reply
    // then finds m_answerClosesWindow false and only records the decision, which the return value
    // passes on.
    m_askingToQuit = true;
    m_answerClosesWindow = false;
    // The answer may come after this object is gone; the guarded pointer then drops it.
    QPointer<AppDelegate> self(this);
    m_quitAnyway(error, [self](bool quit) {
        if (self)
            self->replyToApplicationShouldTerminate(quit);
    });
    // The reply clears this flag, so finding it false here means the question has already been
    // answered.
    if (!m_askingToQuit)
        return m_terminationConfirmed ? TerminateReply::terminateNow : TerminateReply::terminateCancel;
    // The window stays; the answer, when it comes, closes it again.
    m_answerClosesWindow = true;
    return TerminateReply::terminateLater;
}

// Takes the user's answer. A no only clears the open question, so the next attempt to close saves
// and, if need be, asks again.
void AppDelegate::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    m_askingToQuit = false;
    if (!shouldTerminate)
        return;
    m_terminationConfirmed = true;
    // An answer given before the question returned is its reply.
    if (!m_answerClosesWindow)
        return;
    // Closing the visible window sends it through QuitGuard again, which now gets terminateNow.
    // The pointer is guarded because the window may be gone when the lambda runs. Without a
    // visible window there is nothing to close, so the application quits directly.
    if (QWidget* window = m_windowController ? m_windowController->window() : nullptr; window && window->isVisible())
        onMain(this, [window = QPointer<QWidget>(window)] {
            if (window)
                window->close();
        });
    else
        QApplication::quit();
}

// The timer is stopped first and the log flushed last, so entries written since its last tick
// still go out. A second call finds no timer and only flushes.
void AppDelegate::applicationWillTerminate()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    flushTroubleshootLog();
}

// The callback ignores which answer was given. quit must hold a function, since calling an empty
// std::function throws.
void AppDelegate::showDuplicateInstanceAlert(std::function<void()> quit)
{
    // No window of this copy is shown, so the system panel carries the message; any answer quits.
    Alert::shared().showDoneAlert(AlertPresenter::system, AlertStyle::warning, tr("Velmo has been executed"),
                                  tr("Duplicate launched Velmo will be closed."),
                                  [quit = std::move(quit)](bool) { quit(); });
}
