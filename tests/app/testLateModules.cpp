/*
 * Checks how the application behaves while its vision and web modules are still loading, after
 * they arrive and when they cannot be loaded. ArrivingVisionEngine and ArrivingHubPage take
 * requests early and pass them on once arrive() delivers the real object or, for the engine, a
 * reason for its absence. LateModules ties the two together: its load() ends the waiting either
 * way. Blocking starts run on a Starter thread so that the test thread stays free to deliver the
 * arrival. The last test runs the built executable and reads its log.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

#include "accounts/HubLinkPage.h"
#include "app/ArrivingHubPage.h"
#include "app/ArrivingVisionEngine.h"
#include "app/LateModules.h"
#include "core/GlobalVariables.h"
#include "support/TestEnvironment.h"
#include "viewers/WebSheet.h"
#include "widgets/Coordinator.h"

namespace {
// Answers a start with a fixed text, which shows that an answer came from this engine and not from
// ArrivingVisionEngine itself, and counts the frames that reach it.
class CountingEngine : public VisionEngine {
public:
    QString initIncreasesResolution() override { return QStringLiteral("engine answered"); }
    void makeIncreasesResolution(const QImage&) override { ++frames; }
    std::atomic<int> frames{0};
};

// Records each address without loading it. open() only announces the start of a navigation; the
// end comes when a test calls finish().
class RecordingHubPage : public HubWebPage {
public:
    QList<QUrl> opened;
    void finish() { emit navigationEnded(true); }

protected:
    void open(const QUrl& url) override
    {
        opened.append(url);
        emit navigationStarted();
    }
};

// Runs work on a thread of its own, as the vision control starts engines, and gives its answer once it returns.
class Starter {
public:
    explicit Starter(std::function<QString()> work)
        : m_thread(QThread::create([this, work = std::move(work)] {
            // The answer is written before the atomic flag is set, so a thread that has seen
            // done() return true can read answer() without a lock. Calling answer() earlier would
            // race with this write.
            m_answer = work();
            m_done = true;
        }))
    {
        // Started in the constructor body because m_done and m_answer are declared after m_thread:
        // during the initialiser of m_thread they do not exist yet, and the thread writes to both.
        m_thread->start();
    }
    // Blocks until the work has returned, so whatever the work refers to must outlive the Starter,
    // and something must release a start that is still waiting.
    ~Starter() { m_thread->wait(); }
    bool done() const { return m_done; }
    QString answer() const { return m_answer; }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_done{false};
    QString m_answer;
};
}

TEST(ArrivingVisionEngine, AStartWaitsForTheModuleAndFramesBeforeItAreDropped)
{
    ArrivingVisionEngine arriving;
    CountingEngine engine;
    arriving.makeIncreasesResolution(QImage(8, 8, QImage::Format_RGB32));
    Starter start([&] { return arriving.initIncreasesResolution(); });
    // Gives the new thread time to reach its wait, so that the check below does not pass merely
    // because the thread had not begun.
    QThread::msleep(100);
    EXPECT_FALSE(start.done()) << "a start made before the engine arrived waits for it";
    arriving.arrive(&engine, {});
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return start.done(); }));
    EXPECT_EQ(start.answer(), QStringLiteral("engine answered"));
    arriving.makeIncreasesResolution(QImage(8, 8, QImage::Format_RGB32));
    EXPECT_EQ(engine.frames, 1) << "only the frame handed on after the arrival reaches the engine";

    ArrivingVisionEngine missing;
    // Arriving without an engine also ends the waiting: the starts below return at once on the
    // test thread, with the reason placed after the name of the feature.
    missing.arrive(nullptr, QStringLiteral("no such file"));
    EXPECT_EQ(missing.initAutomaticCorrection(), QStringLiteral("Curve-flatten correction is unavailable: no such file"));
    EXPECT_EQ(missing.initIncreasesResolution(), QStringLiteral("Super resolution is unavailable: no such file"));
    missing.arrive(&engine, {});
    EXPECT_EQ(missing.engine(), nullptr) << "only the first arrival counts";
}

TEST(ArrivingVisionEngine, GoingAwayLetsAWaitingStartGoFirst)
{
    auto arriving = std::make_unique<ArrivingVisionEngine>();
    // Captures the raw pointer, since the unique_ptr stays with the test, which destroys the
    // engine while this start is still inside it.
    Starter start([engine = arriving.get()] { return engine->initAutomaticCorrection(); });
    QThread::msleep(50);
    ASSERT_FALSE(start.done());
    arriving.reset();
    // The start has left the engine before its destruction ended, with the reason.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return start.done(); }, 2000));
    EXPECT_EQ(start.answer(), QStringLiteral("Curve-flatten correction is unavailable: the application is closing"));
}

TEST(ArrivingHubPage, OpensWhatItWasAskedForInThePageThatArrives)
{
    ArrivingHubPage waiting(QStringLiteral("Help"));
    int started = 0;
    int ended = 0;
    // Connected to the waiting page, not to the one that arrives later, so the counts show that it
    // passes on the signals of the inner page.
    QObject::connect(&waiting, &HubWebPage::navigationStarted, [&] { ++started; });
    QObject::connect(&waiting, &HubWebPage::navigationEnded, [&] { ++ended; });
    waiting.load(QStringLiteral("https://example.test/help.pdf"));
    // load() before the arrival only keeps the address; no navigation is announced yet.
    EXPECT_EQ(started, 0);

    auto* page = new RecordingHubPage;
    waiting.arrive(page);
    // The waiting page becomes the parent and so the owner, which is why the page is created with
    // new and never deleted here.
    EXPECT_EQ(page->parentWidget(), &waiting);
    EXPECT_EQ(page->opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/help.pdf"))});
    page->finish();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    waiting.load(QStringLiteral("https://example.test/terms"));
    // Once a page is there, a further load() goes straight to it: one address kept from before
    // plus this one makes two.
    EXPECT_EQ(page->opened.size(), 2);
    EXPECT_EQ(waiting.findChild<QWidget*>(QStringLiteral("waiting")), nullptr);

    RecordingHubPage late;
    waiting.arrive(&late);
    EXPECT_EQ(waiting.page(), page) << "the first page that arrives stays";
}

TEST(LateModules, WithoutItsModulesWhatWaitedIsToldAndNothingWaitsForever)
{
    Coordinator::resetShared();
    QTemporaryDir empty;
    // The directory is empty, so neither module file can be found and load() has to report a
    // failure for both.
    LateModules modules(GlobalVariables::interfaceFlags(), empty.path());
    QWidget presenter;
    bool sheetMade = false;
    // Asked for before load(). The callback must not run even after the failure, which the passes
    // of the event loop near the end give it the chance to do.
    Coordinator::shared().present<WebSheet>(&presenter, QStringLiteral("Main"), QStringLiteral("WebKitVC"),
                                            [&](WebSheet*) { sheetMade = true; });
    HubWebPage* page = modules.makeHubPage(QStringLiteral("Help"));
    std::unique_ptr<QWidget> owner(page);
    auto* waiting = qobject_cast<ArrivingHubPage*>(page);
    ASSERT_NE(waiting, nullptr) << "a page asked for before the module is there waits for it";
    // Declared after modules, so the thread is joined before modules and its engine are destroyed.
    Starter start([&] { return modules.visionEngine().initIncreasesResolution(); });

    modules.load();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return modules.isLoaded(); }, 20000));
    EXPECT_TRUE(modules.webViewsFailure().contains(LateModules::webViewsFileName()));
    EXPECT_TRUE(modules.visionFailure().contains(LateModules::visionFileName()));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return start.done(); }));
    EXPECT_TRUE(start.answer().startsWith(QStringLiteral("Super resolution is unavailable: ")));
    EXPECT_NE(qobject_cast<HubLinkPage*>(waiting->page()), nullptr) << "the page opens its document outside instead";
    // After the failure a new request gets the HubLinkPage directly, with no ArrivingHubPage
    // around it.
    std::unique_ptr<QWidget> later(modules.makeHubPage(QStringLiteral("Terms")));
    EXPECT_NE(qobject_cast<HubLinkPage*>(later.get()), nullptr);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(sheetMade);
    Coordinator::resetShared();
}

// The built application with its modules: the executable links neither the web engine nor OpenCV, and loads both
// after its first paint.
TEST(LateModules, TheApplicationLoadsBothModulesAfterItsFirstPaint)
{
    const QString binary = QStringLiteral(VELMO_APP_BINARY_PATH);
    ASSERT_TRUE(QFile::exists(binary)) << binary.toStdString();
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Makes the run write the "first-paint" and "modules" lines that the expressions below look
    // for in its error output.
    env.insert(QStringLiteral("VELMO_STARTUP_PROFILE"), QStringLiteral("modules"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu --disable-software-rasterizer"));
    // Chromium does not start as root with its sandbox on, so the sandbox is switched off for that
    // user only.
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    app.setProcessEnvironment(env);
    app.start(binary, {});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(app.waitForFinished(60000));
    const QString log = QString::fromLocal8Bit(app.readAllStandardError());
    EXPECT_EQ(app.exitCode(), 0) << log.right(2000).toStdString();
    const QRegularExpressionMatch paint = QRegularExpression(QStringLiteral("first-paint ([0-9.]+)")).match(log);
    // Group 1 is the time, groups 2 to 4 the results for the web views, the vision module and the
    // web sheet. Where a result is not "ok", its captured text appears in the failure message.
    const QRegularExpressionMatch loaded =
        QRegularExpression(QStringLiteral("modules ([0-9.]+) web-views (.*) vision (.*) web-sheet (\\S+)")).match(log);
    ASSERT_TRUE(paint.hasMatch() && loaded.hasMatch()) << log.right(2000).toStdString();
    EXPECT_EQ(loaded.captured(2), QStringLiteral("ok"));
    EXPECT_EQ(loaded.captured(3), QStringLiteral("ok"));
    EXPECT_EQ(loaded.captured(4), QStringLiteral("ok")) << "the module's viewer is the sheet the application presents";
    EXPECT_GT(loaded.captured(1).toDouble(), paint.captured(1).toDouble());
}
