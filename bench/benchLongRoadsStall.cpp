// The longest time the main thread goes without turning its event loop on the application's long roads, each
// with the real screens and engines: opening the Library tab on a library folder of 10,000 files, the Library tab
// listing a Google Drive of 2,000 entries (the local fake of Google's endpoints), opening a 300-page PDF and a
// 3,000-page one in the file viewer (then turning a page and showing the thumbnails), and starting and stopping a
// 1080p recording (FFmpeg's synthetic screen and microphone). Each stage reports its longest gap, how much of it
// the main thread ran, and where a gap passed the goal the stack a watchdog sampled during it. What the bench
// itself prepares (files, the fake drive) is outside the stages.
// Run inside the test services: scripts/with-test-services.sh build/bench/benchLongRoadsStall
#include <QApplication>
#include "viewers/ViewallVC.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

#include "recording/ScreenRecorder.h"
#include "capture/SyntheticRecordingInputs.h"
#include "cloud/CloudTestFixture.h"
#include "cloud/DataProvider.h"
#include "cloud/DriveTestHelpers.h"
#include "core/GlobalVariables.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "fileviewer/FileViewerController.h"
#include "library/CellConfigure.h"
#include "library/LibraryCollectionView.h"
#include "library/LibraryVC.h"
#include "store/CoreDataManager.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "support/TestEnvironment.h"
#include "support/UiStallProbe.h"
#include "viewers/LibraryViewerPages.h"
#include "widgets/Coordinator.h"

namespace {
// Drives real screens and a recorder through a series of user actions and keeps the worst
// event-loop gap over all of them. Each scenario prepares its data first, then hands its actions
// to a common runner that starts the probe, runs them, stops it, prints the stages and updates one
// summary. Scenarios share process-wide objects, so each sets up the ones it needs and the library
// and PDF ones reset theirs afterwards. A scenario whose actions fail is noted and the next still
// runs; the exit status is decided at the end.
constexpr double kGoalMs = 50;
const QString kEmail = QStringLiteral("ann@example.org");

// Collects results across the scenarios: the longest gap, the stage it fell in, and the names of
// roads that failed. Gaps of a failed road are not counted.
struct Summary {
    double longestMs = 0;
    QString stage;
    QStringList failures;
};

// Lets the event loop run for a while, so what a stage set off (layout, painting, late replies) is counted.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The clock ends the wait; the extra second on the timeout only keeps it from running out
    // first. For 500 ms the limit is 1,500.
    TestEnvironment::waitFor([&clock, ms] { return clock.elapsed() >= ms; }, ms + 1000);
}

// One road: the probe runs only while act does; act names its stages and answers whether the road went through.
void road(UiStallProbe& probe, Summary& summary, const QString& name, const std::function<bool()>& act)
{
    probe.start();
    const bool ok = act();
    // The probe stops before anything is printed, so reporting is not measured.
    probe.stop();
    if (!ok) {
        summary.failures << name;
        std::printf("%s: FAILED\n", qPrintable(name));
        return;
    }
    // The stage called start covers the time before act names its first one, so it is left out
    // here and in the printed report.
    for (const UiStallProbe::Stage& stage : probe.stages()) {
        if (stage.name == QLatin1String("start"))
            continue;
        // Strictly greater, so of two equal gaps the earlier stage is kept.
        if (stage.longestGapMs > summary.longestMs) {
            summary.longestMs = stage.longestGapMs;
            summary.stage = stage.name;
        }
    }
    // The report's first line is the probe's own start.
    QStringList lines = probe.report(kGoalMs).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1String("start")))
        lines.removeFirst();
    std::printf("%s", qPrintable(lines.join(QLatin1Char('\n'))));
    // Pushes each road's figures out at once, so they are not held in the buffer while the next
    // road runs.
    std::fflush(stdout);
}

// The maximum is the one known at this moment, so the view must have been laid out first; callers
// settle before they scroll.
void scrollToEnd(QScrollArea* area)
{
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
}

// Returns the shared state to that of a first launch. The shared objects are reset before the
// database is removed together with SQLite's -wal and -shm companions, since a log left behind
// would belong to a database that is gone. Files that do not exist are passed over. Anything set
// on GlobalObjects has to be set after this call.
void freshStore()
{
    CoreDataManager::resetShared();
    GlobalObjects::resetShared();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(CoreDataManager::defaultFilePath() + suffix);
    NotificationCenter::resetShared();
}

// The Library tab in a window of its own, as the home window shows it.
struct LibraryWindow {
    // Registers the ViewallVC screen before the tab is made. Adding the tab to the layout makes
    // the window its parent, so the window deletes it.
    LibraryWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto* layout = new QVBoxLayout(window.get());
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("ViewallVC"), [] {
            return new ViewallVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        });
        tab = new LibraryVC(GlobalObjects::shared(), nullptr, nullptr, &pages);
        layout->addWidget(tab);
        window->show();
    }
    // The window goes first and takes the tab with it while pages, whose address the tab was
    // given, still exists. The bottom bar is held by the shared objects, so it is looked up
    // afterwards and deleted if still set.
    ~LibraryWindow()
    {
        window.reset();
        if (QObject* bar = GlobalObjects::shared().bottombarSharedView)
            delete bar;
    }
    // Waits until the loading mask is hidden and the list has at least the given number of
    // sections; needing both keeps an empty list without a mask from passing as loaded. False
    // means the time ran out.
    bool loaded(int sections, int timeoutMs)
    {
        return TestEnvironment::waitFor(
            [this, sections] {
                return !tab->maskView()->isVisible() && tab->libraryCollectionView()->numberOfSections() >= sections;
            },
            timeoutMs);
    }

    LibraryViewerPages pages;
    std::unique_ptr<QWidget> window;
    // Not owned here: it dangles once the window is reset.
    LibraryVC* tab = nullptr;
};

// Measures the tab on a local folder. The 10,000 files, 2,000 of each extension, and the user
// record are made before the probe starts. The fakes belong to the caller and are installed only
// for the length of this call.
bool localLibrary(UiStallProbe& probe, Summary& summary, FakeSecretStore& keychain, FakeBrowser& browser)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/Velmo");
    QDir().mkpath(root);
    const char* const extensions[] = {".png", ".jpg", ".mov", ".mp4", ".pdf"};
    for (int i = 0; i < 10000; ++i) {
        QFile file(QStringLiteral("%1/File %2%3").arg(root).arg(i).arg(QLatin1String(extensions[i % 5])));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("x");
    }
    freshStore();
    browser.follow = false;
    SystemBrowser::setShared(&browser);
    SecretStore::setShared(&keychain);
    ManagedObjects::shared().entityDescriptionValues("Users", "Ann", kEmail, "pw", "My Drive", false);
    GlobalObjects::shared().emailString = kEmail;
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("My Drive");
    // Points the library at the prepared folder; this has to be in place before the window is
    // created.
    GlobalObjects::shared().qorxFolderPath = QUrl::fromLocalFile(root);

    bool ok = false;
    road(probe, summary, QStringLiteral("Library, 10,000 files"), [&] {
        probe.setStage(QStringLiteral("Library tab opens on 10,000 files"));
        LibraryWindow library;
        ok = library.loaded(1, 60000);
        // Still part of the opening stage, so layout and painting after the load are charged to
        // it.
        settle(500);
        probe.setStage(QStringLiteral("Library tab scrolls to the end"));
        if (ok) {
            scrollToEnd(library.tab->libraryCollectionView());
            settle(500);
        }
        // Nothing is called in this stage: the window is destroyed as the lambda returns, and the
        // probe is still running then. Moving the window outside the lambda would leave closing
        // unmeasured.
        probe.setStage(QStringLiteral("Library tab closes"));
        return ok;
    });
    SystemBrowser::setShared(nullptr);
    SecretStore::setShared(nullptr);
    freshStore();
    return ok;
}

// Measures the tab against the fake Google server. The authorizer is cleared first, so that
// opening the tab includes signing in.
bool driveListing(UiStallProbe& probe, Summary& summary, FakeSecretStore& keychain, FakeBrowser& browser)
{
    freshStore();
    Preferences::resetShared();
    browser.follow = true;
    SecretStore::setShared(&keychain);
    SystemBrowser::setShared(&browser);
    auto server = std::make_unique<FakeGoogleServer>();
    server->configureClient();
    GoogleService::driveService().setAuthorizer(std::nullopt);
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    // 20 folders and 1,980 files make the 2,000 entries; every fourth file is a movie, so 495
    // movies and 1,485 pictures.
    for (int i = 0; i < 20; ++i)
        server->addFolder(QStringLiteral("Folder %1").arg(i));
    for (int i = 0; i < 1980; ++i) {
        const bool movie = i % 4 == 0;
        server->addFile(media(QStringLiteral("Page %1.%2").arg(i).arg(movie ? "mp4" : "png"),
                              movie ? QStringLiteral("video/mp4") : QStringLiteral("image/png")));
    }
    DataProvider thumbnails;
    // The callback holds a reference to the local thumbnails object, so it has to be taken out
    // again before this function returns.
    CellConfigure::shared().setThumbnailFetch(
        [&thumbnails](const QString& link, const QString& name, CellConfigure::ThumbnailDone done) {
            thumbnails.downloadThumbnailFromGoogleDrive(link, name, std::move(done));
        });

    bool ok = false;
    road(probe, summary, QStringLiteral("Drive, 2,000 entries"), [&] {
        probe.setStage(QStringLiteral("Library tab signs in and lists a Drive of 2,000 entries"));
        LibraryWindow library;
        ok = library.loaded(3, 60000);
        settle(1000);
        probe.setStage(QStringLiteral("Drive listing scrolls to the end"));
        if (ok) {
            scrollToEnd(library.tab->libraryCollectionView());
            settle(1000);
        }
        // As on the local road, the window closes when the lambda ends.
        probe.setStage(QStringLiteral("Drive listing closes"));
        return ok;
    });
    // Teardown runs from the users to what they use: the thumbnail callback and the sign-in go
    // first, then the keychain work is waited for, and only after that are the fake browser and
    // secret store taken away. Removing the store earlier would pull it from under work still in
    // progress.
    CellConfigure::shared().setThumbnailFetch({});
    GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
    waitForSignInKeychainWork();
    GoogleService::driveService().setAuthorizer(std::nullopt);
    SystemBrowser::setShared(nullptr);
    SecretStore::setShared(nullptr);
    InstallSettings::shared().clearOverrides();
    freshStore();
    return ok;
}

// A PDF of pages pages, each with linesPerPage lines of text.
QString writePdf(const QString& path, int pages, int linesPerPage)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(14);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        // The painter opens the first page itself, so a new one is started only between pages;
        // otherwise the document would begin with a blank page.
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < linesPerPage; ++line)
            painter.drawText(QPointF(200, 300 + line * 280),
                             QStringLiteral("Page %1, line %2: the quick brown fox jumps over the lazy dog")
                                 .arg(page + 1)
                                 .arg(line + 1));
    }
    // The painter and then the writer are destroyed on return, which completes the file before the
    // caller opens it.
    return path;
}

// The file viewer opens a long document, turns to the next page, slides its thumbnail sidebar out and closes.
bool largePdf(UiStallProbe& probe, Summary& summary, int pages, int linesPerPage)
{
    QTemporaryDir dir;
    const QString path = writePdf(dir.filePath(QStringLiteral("Reader.pdf")), pages, linesPerPage);
    // Starts from an empty set of screens, so the only one registered for this road is the file
    // viewer.
    Coordinator::resetShared();
    Coordinator::shared().registerScreen(QStringLiteral("FileViewer"), QStringLiteral("FileViewerController"),
                                         [] { return new FileViewerController; });
    QWidget presenter;
    presenter.resize(1000, 700);
    presenter.show();
    // Lets the presenter's own first painting pass before the probe starts.
    settle(200);

    const QString count = QLocale(QLocale::English).toString(pages);
    bool ok = false;
    road(probe, summary, QStringLiteral("PDF, %1 pages").arg(count), [&] {
        probe.setStage(QStringLiteral("file viewer opens a %1-page PDF").arg(count));
        Coordinator::shared().presentFileViewerController<FileViewerController>(&presenter,
                                                                                QUrl::fromLocalFile(path));
        // Looked up on every poll, because it may not exist yet at the first one. After a timeout
        // it can be null or still loading, so the page turn below depends on ok; deleting a null
        // pointer does nothing.
        FileViewerController* viewer = nullptr;
        ok = TestEnvironment::waitFor(
            [&] {
                viewer = presenter.findChild<FileViewerController*>();
                return viewer && !viewer->isLoading();
            },
            60000);
        settle(1500);
        if (ok) {
            probe.setStage(QStringLiteral("file viewer turns a page and shows its sidebar"));
            viewer->nextBtn()->click();
            viewer->sidebarTapped();
            settle(500);
        }
        probe.setStage(QStringLiteral("file viewer closes"));
        delete viewer;
        settle(200);
        return ok;
    });
    Coordinator::resetShared();
    return ok;
}

// Records from synthetic inputs into a temporary folder. The recorder lives inside the lambda, so
// its destruction counts towards the last stage.
bool recording(UiStallProbe& probe, Summary& summary)
{
    QTemporaryDir dir;
    auto inputs = std::make_shared<SyntheticRecordingInputs>();
    inputs->videoSize = QStringLiteral("1920x1080");
    bool ok = false;
    road(probe, summary, QStringLiteral("recording"), [&] {
        probe.setStage(QStringLiteral("recording starts"));
        ScreenRecorder recorder(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Lesson.mp4"))), inputs);
        recorder.startRecording();
        // Elapsed recording time, not the call's return, marks the start. Without one second
        // recorded within 20 seconds the road fails and the later stages are skipped.
        if (!TestEnvironment::waitFor([&] { return recorder.elapsedSeconds() >= 1.0; }, 20000))
            return false;
        probe.setStage(QStringLiteral("recording runs"));
        // The result is not checked: the stop below is tried either way, and the road's success
        // rests on the file being finished. Normally this stage spans the recording from second 1
        // to second 3.
        TestEnvironment::waitFor([&] { return recorder.elapsedSeconds() >= 3.0; }, 20000);
        probe.setStage(QStringLiteral("recording stops and its file is finished"));
        bool done = false;
        // If the recorder reports false, done stays false and the wait below fails after its 30
        // seconds.
        recorder.stopRecording([&done](bool finished) { done = finished; });
        ok = TestEnvironment::waitFor([&done] { return done; }, 30000);
        settle(200);
        return ok;
    });
    return ok;
}
}

int main(int argc, char** argv)
{
    TestEnvironment::setUpProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));

    UiStallProbe probe;
    // 50 * 0.6 gives 30 ms, below the goal, so a stack can be taken while a gap is still growing
    // towards 50 ms.
    probe.sampleStacks(int(kGoalMs * 0.6));
    Summary summary;
    // The fakes are declared here so that they outlive the two library roads, which install them
    // by address.
    FakeSecretStore keychain;
    FakeBrowser browser;
    localLibrary(probe, summary, keychain, browser);
    driveListing(probe, summary, keychain, browser);
    // The two documents load the viewer differently: 300 pages of 40 lines are 12,000 lines of
    // text, while 3,000 pages of one line weigh on the number of pages.
    largePdf(probe, summary, 300, 40);
    largePdf(probe, summary, 3000, 1);
    recording(probe, summary);
    // Any failed road turns the exit status to 1 and withholds the overall figure, which would
    // otherwise cover only part of the roads.
    if (!summary.failures.isEmpty()) {
        std::fprintf(stderr, "roads that did not go through: %s\n", qPrintable(summary.failures.join(u", ")));
        return 1;
    }
    std::printf("longest UI-thread gap: %.1f ms during \"%s\" (goal <= %.0f ms)\n", summary.longestMs,
                qPrintable(summary.stage), kGoalMs);
    return 0;
}
