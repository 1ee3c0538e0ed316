#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QTimer;
class QWidget;
class UpdateChecker;
class WindowController;

// The application's spine: the launch sequence, the update checks and the decision to quit. The single-instance
// guard runs before this object exists (main), so a second copy never reaches shared state.
class GlobalObjects;
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // One named step of the launch; tests replace the work and read the order.
    struct LaunchStep {
        QString name;
        std::function<void()> run;
    };

    // terminateLater: the user is being asked; replyToApplicationShouldTerminate() gives the answer.
    enum class TerminateReply { terminateNow, terminateCancel, terminateLater };

    // How a failed save at quit is put to the user; answer(true) = quit anyway. Answers later, never in a loop of
    // its own.
    using QuitAnywayQuestion = std::function<void(const QString& error, std::function<void(bool quit)> answer)>;
    // Asks the Microsoft sign-in support for an account still signed in.
    using MicrosoftAccountLookup = std::function<std::optional<QString>()>;

    // objects: the shared application state the launch fills in.
    explicit AppDelegate(GlobalObjects& objects, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The steps in the order they run.
    std::vector<LaunchStep> launchSteps();
    // Runs the launch sequence once, on the main thread.
    void applicationDidFinishLaunching();

    TerminateReply applicationShouldTerminate();
    // The answer to a terminateLater: true closes the main window again, this time for good; false keeps running.
    void replyToApplicationShouldTerminate(bool shouldTerminate);
    void applicationWillTerminate();
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }

    // Launch steps.
    void urlRequestForAI();
    void startLogFlushTimer();
    void deleteLogfile();
    static void logDiskCapacity();
    void configMicrosoftAccount();
    static void firstLaunch();
    void showMainWindow();
    // The Google Drive sign-in kept in the keyring is read back, so the drive client is signed in as it was.
    void restoreDriveSignIn();
    void configureUpdateChecks();

    WindowController* windowController();
    UpdateChecker* updater() const { return m_updater.get(); }
    QTimer* timer() const { return m_timer; }

    void setQuitAnywayQuestion(QuitAnywayQuestion question) { m_quitAnyway = std::move(question); }
    void setMicrosoftAccountLookup(MicrosoftAccountLookup lookup) { m_microsoftLookup = std::move(lookup); }

    // The alert a second copy shows before it quits.
    static void showDuplicateInstanceAlert(std::function<void()> quit);

private:
    GlobalObjects& m_objects;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<UpdateChecker> m_updater;
    std::unique_ptr<WindowController> m_windowController;
    QTimer* m_timer = nullptr;
    bool m_launched = false;
    QuitAnywayQuestion m_quitAnyway;
    bool m_askingToQuit = false;
    bool m_answerClosesWindow = false;
    bool m_terminationConfirmed = false;
    MicrosoftAccountLookup m_microsoftLookup;
};
