// The live window's document-vision control on an offscreen window: the menu, the area selection, the sheet and
// its lock, the watchdog, switching and leaving, against a scripted engine that answers each frame four times
// larger (or not at all).
#include "LiveWindowLiveFixture.h"
#include "fakes/LiveWindowViews.h"

#include "livehost/SnippingImageView.h"
#include "core/MainThread.h"
#include "display/VisionEngine.h"
#include "visioncontrol/VisionControl.h"
#include "core/GlobalVariables.h"
#include "widgets/Toast/ToastView.h"

#include <thread>
#include <chrono>
#include <atomic>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <mutex>

namespace {

// Records the engine calls (from the engine queue and the tiles' workers) and answers frames by notification.
class ScriptedEngine : public VisionEngine {
public:
    QString initIncreasesResolution() override
    {
        // Loading models takes a while on a slow or busy machine (this runs on the engine's worker).
        std::this_thread::sleep_for(std::chrono::milliseconds(m_initDelayMs.load()));
        return record(QStringLiteral("initResolution"), true);
    }
    QString increasesResolutionUnavailable() override
    {
        std::lock_guard lock(m_mutex);
        return m_missingModels;
    }
    void freeIncreasesResolution() override { record(QStringLiteral("freeResolution"), false); }
    QString initAutomaticCorrection() override { return record(QStringLiteral("initCorrection"), true); }
    void freeAutomaticCorrection() override { record(QStringLiteral("freeCorrection"), false); }
    void makeIncreasesResolution(const QImage& image) override { answer(image, QStringLiteral("resolution")); }
    void makeAutomaticCorrection(const QImage& image, bool unlock) override
    {
        answer(image, unlock ? QStringLiteral("correction") : QStringLiteral("correction locked"));
    }

    QStringList calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int count(const QString& call) const { return int(calls().count(call)); }
    QStringList frames() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    QSize lastFrameSize() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastFrame.size();
    }
    QImage lastFrame() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastFrame;
    }
    void setInitError(const QString& error)
    {
        std::lock_guard lock(m_mutex);
        m_initError = error;
    }
    void setMissingModels(const QString& why)
    {
        std::lock_guard lock(m_mutex);
        m_missingModels = why;
    }
    void setInitDelayMs(int ms) { m_initDelayMs = ms; }
    void setAnswering(bool answering)
    {
        std::lock_guard lock(m_mutex);
        m_answering = answering;
    }

private:
    QString record(const QString& call, bool init)
    {
        std::lock_guard lock(m_mutex);
        m_calls << call;
        return init ? m_initError : QString();
    }
    void answer(const QImage& image, const QString& kind)
    {
        bool answering = false;
        {
            std::lock_guard lock(m_mutex);
            m_frames << kind;
            m_lastFrame = image;
            answering = m_answering;
        }
        if (!answering)
            return;
        const QImage result = image.scaled(image.size() * 4);
        onMain([result] {
            NotificationCenter::shared().post(QStringLiteral("RefreshFetchDidDetectNotification"),
                                              QVariant::fromValue(result));
        });
    }

    mutable std::mutex m_mutex;
    QStringList m_calls;
    QStringList m_frames;
    QImage m_lastFrame;
    QString m_initError;
    QString m_missingModels;
    bool m_answering = true;
    std::atomic<int> m_initDelayMs{0};
};

} // namespace

class VisionControlTest : public LiveWindowTest {
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        // At the window tests' 0.02 the 20 s watchdog runs out in 0.4 s, too soon on a loaded machine.
        Timing::setScale(0.1);
        VisionEngine::setShared(&engine);
        Alert::resetShared();
        progress = NotificationCenter::shared().addObserver(QStringLiteral("displayProgress"), &context,
                                                            [this](const Notification&) { progressPosts << "display"; });
        dismiss = NotificationCenter::shared().addObserver(QStringLiteral("dismissProgress"), &context,
                                                           [this](const Notification&) { progressPosts << "dismiss"; });
    }
    void TearDown() override
    {
        frames.stop();
        LiveWindowTest::TearDown();
        // The window's engine stop runs on the engine queue; let it reach this engine before it goes.
        TestEnvironment::waitFor([this] { return !engine.calls().isEmpty() && engine.calls().last().startsWith("free"); },
                                 500);
        VisionEngine::setShared(nullptr);
        Alert::resetShared();
    }

    // A camera window whose main tile receives a 1280 × 720 frame every 10 ms; its red and green tell the column
    // and the row of each pixel.
    void openWithFrames(QSize size = QSize(1200, 800))
    {
        open(offlineWiFiCamera());
        window->resize(size);
        QImage frame(1280, 720, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgb(x * 255 / 1279, y * 255 / 719, 128));
        QObject::connect(&frames, &QTimer::timeout, window, [this, frame] {
            if (window && window->mainTile())
                window->mainTile()->didReceiveRTSPBuffer(frame);
        });
        frames.start(10);
        // The tile has drawn the picture fitted to its own size.
        ASSERT_TRUE(TestEnvironment::waitFor([this] {
            const QRectF r = tile()->resizeRect();
            const QSizeF canvas = tile()->videoImageView->size();
            return !r.isEmpty() && (qAbs(r.width() - canvas.width()) < 1 || qAbs(r.height() - canvas.height()) < 1);
        }));
    }

    VisionControl* vision() const { return window->findChild<VisionControl*>(); }
    SplitView* tile() const { return window->mainTile(); }
    void clickAI() { window->toolbarItemAction(cell(ToolbarItemList::aiFunction)); }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    bool sheetShown() const { return !viewOf<QWidget>(*window, "visionSheetView")->isHidden(); }
    bool toolbarHas(int tag) const { return cell(tag) != nullptr; }
    QString lastAlertText() const { return alerts.shown.isEmpty() ? QString() : alerts.shown.last().panel.informativeText; }

    // Chooses a mode from the menu.
    void choose(bool resolution)
    {
        clickAI();
        ASSERT_FALSE(viewOf<QWidget>(*window, "visionClickView")->isHidden());
        click(resolution ? static_cast<QWidget*>(vision()->resolutionView())
                         : static_cast<QWidget*>(vision()->correctionView()));
    }

    // Super resolution over the marker's area, up to its running engine.
    void runSuperResolution()
    {
        choose(true);
        click(vision()->selectRectDoneBtn());
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return tile()->resolution; }));
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return progressPosts.size() == 2 && !tile()->viewInHold && viewOf<QPushButton>(*window, "profileBtn")->isEnabled(); }));
    }

    std::vector<int> choiceXs() const
    {
        std::vector<int> xs;
        for (VisionButton* choice : {vision()->chooseLockView(), vision()->chooseCropView(), vision()->chooseInfoView(),
                                     vision()->chooseHaltView()})
            xs.push_back(choice->isHidden() ? -1 : choice->x());
        return xs;
    }

    ScriptedEngine engine;
    QTimer frames;
    QObject context;
    int progress = 0;
    int dismiss = 0;
    QStringList progressPosts;
};

TEST_F(VisionControlTest, SuperResolutionStartsOnlyAfterDoneOnTheMarkedAreaAndExitReturnsToNoMode)
{
    openWithFrames();
    choose(true);
    // Selecting: the sheet offers help and exit, the bar asks for the area, the window's controls are locked.
    EXPECT_TRUE(sheetShown());
    EXPECT_EQ(vision()->sheetImageName(), QStringLiteral("super_resolution2"));
    EXPECT_EQ(choiceXs(), (std::vector<int>{-1, -1, 8, 44}));
    EXPECT_FALSE(viewOf<QWidget>(*window, "visionScopeView")->isHidden());
    EXPECT_EQ(vision()->visionScopeLbl()->text(), QStringLiteral("Confirm super resolution area."));
    EXPECT_TRUE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    EXPECT_TRUE(viewOf<QWidget>(*window, "expandBtnView")->isHidden());
    EXPECT_FALSE(viewOf<QPushButton>(*window, "closeBtn")->isEnabled());
    EXPECT_FALSE(viewOf<QPushButton>(*window, "profileBtn")->isEnabled());
    EXPECT_TRUE(viewOf<QWidget>(*window, "panBtnView")->isHidden());
    EXPECT_FALSE(toolbarHas(ToolbarItemList::rotate));
    EXPECT_FALSE(toolbarHas(ToolbarItemList::splitscreen));
    EXPECT_EQ(vision()->resolutionView()->imageName(), QStringLiteral("super_resolution_dw"));
    EXPECT_EQ(vision()->correctionView()->imageName(), QStringLiteral("auto_rotate"));
    QTest::qWait(50);
    EXPECT_TRUE(engine.calls().isEmpty());

    // Exit: back to no mode, nothing started.
    click(vision()->selectRectExitBtn());
    EXPECT_FALSE(sheetShown());
    EXPECT_TRUE(viewOf<QWidget>(*window, "visionScopeView")->isHidden());
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    EXPECT_TRUE(viewOf<QPushButton>(*window, "closeBtn")->isEnabled());
    EXPECT_TRUE(toolbarHas(ToolbarItemList::rotate));
    EXPECT_TRUE(toolbarHas(ToolbarItemList::splitscreen));
    EXPECT_EQ(engine.count(QStringLiteral("initResolution")), 0);

    // Done: the tile takes the marker's rectangle in the selection view and that view's frame.
    choose(true);
    auto* selection = qobject_cast<SnippingImageView*>(viewOf<QWidget>(*window, "screenshotImgView"));
    ASSERT_TRUE(selection);
    const QRectF marker = selection->selectedRect();
    const QRectF frame = selection->geometry();
    EXPECT_GT(marker.width(), 0);
    click(vision()->selectRectDoneBtn());
    EXPECT_EQ(tile()->selectRect, marker);
    EXPECT_EQ(tile()->screenRect, frame);
    // Loading: the tile held, the progress popup asked for and dismissed 3 s later.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return tile()->resolution; }));
    EXPECT_EQ(engine.count(QStringLiteral("initResolution")), 1);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return progressPosts == QStringList{"display", "dismiss"}; }));
    EXPECT_FALSE(tile()->viewInHold);
    EXPECT_FALSE(GlobalVariables::isAILoadingProgress());
    // Running: the animated sheet with area, help and exit; the tile shows the engine's larger picture.
    EXPECT_TRUE(vision()->isSheetAnimating());
    EXPECT_EQ(vision()->sheetImageName(), QStringLiteral("super_resolution4"));
    EXPECT_EQ(choiceXs(), (std::vector<int>{-1, 8, 44, 80}));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile()->advanceImage().isNull(); }, 20000));
    EXPECT_EQ(tile()->advanceImage().size(), QSizeF(engine.lastFrameSize() * 4));
    // The marker starts at 640 × 480 picture pixels.
    EXPECT_NEAR(engine.lastFrameSize().width(), 640, 4);
    EXPECT_NEAR(engine.lastFrameSize().height(), 480, 4);
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    EXPECT_TRUE(viewOf<QPushButton>(*window, "closeBtn")->isEnabled());
}

TEST_F(VisionControlTest, CurveFlattenStartsAtOnceAndItsLockSurvivesLeavingUntilAnAreaIsConfirmed)
{
    // The lock's toast keeps the lock image disabled for its 2 s: the whole of them, so a busy machine still finds
    // it disabled when the toast has appeared.
    Timing::setScale(1.0);
    openWithFrames();
    choose(false);
    EXPECT_TRUE(viewOf<QWidget>(*window, "visionScopeView")->isHidden());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return tile()->correction; }));
    EXPECT_EQ(engine.count(QStringLiteral("initCorrection")), 1);
    EXPECT_TRUE(progressPosts.isEmpty());
    EXPECT_EQ(choiceXs(), (std::vector<int>{8, 44, 80, 116}));
    EXPECT_EQ(vision()->sheetImageName(), QStringLiteral("auto_rotate4"));
    EXPECT_FALSE(vision()->visionLabel()->isHidden());
    EXPECT_EQ(vision()->visionLabel()->text(), QStringLiteral("Curve-flatten"));
    EXPECT_EQ(vision()->visionLabel()->pos(), QPoint(30, 100));
    const QSize text = QFontMetrics(vision()->visionLabel()->font()).size(Qt::TextSingleLine, "Curve-flatten");
    EXPECT_EQ(vision()->visionLabel()->size(), text + QSize(25, 10));
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return vision()->visionLabel()->isHidden(); }));

    // Lock: the toast for 2 s with the lock image disabled, the locked picture, frames sent locked.
    click(vision()->chooseLockView());
    EXPECT_FALSE(tile()->viewUnLock);
    EXPECT_EQ(vision()->chooseLockView()->imageName(), QStringLiteral("lock"));
    EXPECT_EQ(vision()->chooseLockView()->toolTip(), QStringLiteral("Unlock curve-flatten"));
    EXPECT_EQ(vision()->sheetImageName(), QStringLiteral("auto_rotate3"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return window->findChild<ToastView*>() != nullptr; }));
    EXPECT_FALSE(vision()->chooseLockImgView()->isEnabled());
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return vision()->chooseLockImgView()->isEnabled(); }));
    screenshot(window, QStringLiteral("vision-curve-flatten-locked"));
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return engine.frames().contains("correction locked"); }, 20000));

    // Leaving and starting again from the menu keeps the lock. (The toast covers the window while it shows.)
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return window->findChild<ToastView*>() == nullptr; }));
    alerts.script({0});
    click(vision()->chooseHaltView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !sheetShown(); }));
    EXPECT_EQ(alerts.shown.last().panel.messageText, QStringLiteral("Exit the curve-flatten mode"));
    EXPECT_EQ(lastAlertText(), QStringLiteral("You will leave curve-flatten mode."));
    EXPECT_FALSE(tile()->correction);
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return engine.count(QStringLiteral("freeCorrection")) == 1; }));
    choose(false);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return tile()->correction; }));
    EXPECT_FALSE(tile()->viewUnLock);
    EXPECT_EQ(vision()->chooseLockView()->imageName(), QStringLiteral("lock"));

    // Unlocking restores the animation; a confirmed area returns the lock to unlocked.
    click(vision()->chooseLockView());
    EXPECT_TRUE(tile()->viewUnLock);
    EXPECT_EQ(vision()->sheetImageName(), QStringLiteral("auto_rotate4"));
    EXPECT_EQ(vision()->chooseLockView()->toolTip(), QStringLiteral("Lock curve-flatten"));
    click(vision()->chooseLockView());
    click(vision()->chooseCropView());
    EXPECT_TRUE(tile()->viewInHold);
    EXPECT_TRUE(tile()->areaSelect);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !viewOf<QWidget>(*window, "visionScopeView")->isHidden(); }));
    click(vision()->selectRectDoneBtn());
    EXPECT_TRUE(tile()->viewUnLock);
    EXPECT_EQ(vision()->chooseLockView()->imageName(), QStringLiteral("unlock"));
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return engine.count(QStringLiteral("initCorrection")) == 3; }));
}

TEST_F(VisionControlTest, ExitFromAReselectionKeepsTheEngineOnTheOldAreaAndTheWatchdogCountsAgain)
{
    openWithFrames();
    runSuperResolution();
    const QRectF area = tile()->selectRect;
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile()->viewInHold; }));
    click(vision()->chooseCropView());
    EXPECT_TRUE(tile()->selectRect.isNull());
    EXPECT_EQ(choiceXs(), (std::vector<int>{-1, -1, 8, 44}));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !viewOf<QWidget>(*window, "visionScopeView")->isHidden(); }));
    EXPECT_TRUE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    click(vision()->selectRectExitBtn());
    EXPECT_EQ(tile()->selectRect, area);
    EXPECT_FALSE(tile()->viewInHold);
    EXPECT_FALSE(tile()->areaSelect);
    EXPECT_TRUE(tile()->resolution);
    EXPECT_EQ(engine.count(QStringLiteral("initResolution")), 1);
    EXPECT_EQ(choiceXs(), (std::vector<int>{-1, 8, 44, 80}));
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    // No more answers: the watchdog counts again and asks for a restart once.
    engine.setAnswering(false);
    tile()->clearVisionResult();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return alerts.pendingCount() == 1; }));
    EXPECT_EQ(alerts.shown.last().panel.messageText, QStringLiteral("An error has occurred"));
    EXPECT_EQ(lastAlertText(), QStringLiteral("An error has occurred, please restart AI function."));
    QTest::qWait(100);
    EXPECT_EQ(alerts.shown.size(), 1);
    alerts.answer(0);
    EXPECT_FALSE(sheetShown());
    EXPECT_FALSE(tile()->resolution);
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return engine.count(QStringLiteral("freeResolution")) >= 1; }));
}

TEST_F(VisionControlTest, ChoosingTheOtherModeAsksAndSwitchesThroughOff)
{
    openWithFrames();
    runSuperResolution();
    // The running mode again only closes the menu.
    clickAI();
    click(vision()->resolutionView());
    EXPECT_TRUE(viewOf<QWidget>(*window, "visionClickView")->isHidden());
    EXPECT_TRUE(alerts.shown.isEmpty());
    // Cancel keeps the mode.
    clickAI();
    click(vision()->correctionView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return alerts.pendingCount() == 1; }));
    EXPECT_EQ(alerts.shown.last().panel.messageText, QStringLiteral("Exit the super resolution mode"));
    EXPECT_EQ(lastAlertText(), QStringLiteral("You will switch to curve-flatten mode."));
    alerts.answer(1);
    EXPECT_TRUE(tile()->resolution);
    // Done leaves super resolution and starts curve-flatten 0.3 s later.
    clickAI();
    click(vision()->correctionView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return alerts.pendingCount() == 1; }));
    alerts.answer(0);
    EXPECT_FALSE(tile()->resolution);
    EXPECT_TRUE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return tile()->correction; }));
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    EXPECT_EQ(window->visionState().visionType, QStringLiteral("Correction"));
    // Done of the area stops before it starts (nothing to stop the first time).
    EXPECT_EQ(engine.calls().mid(0, 4),
              (QStringList{"freeResolution", "initResolution", "freeResolution", "initCorrection"}));
}

TEST_F(VisionControlTest, SettingsWhileAModeRunsAsksFirst)
{
    openWithFrames();
    choose(false);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return tile()->correction; }));
    click(viewOf<QPushButton>(*window, "profileBtn"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return alerts.pendingCount() == 1; }));
    alerts.answer(1);
    EXPECT_TRUE(sheetShown());
    EXPECT_FALSE(window->visionState().settingsSegue);
    const auto settingsOpened = [this] {
        for (QObject* child : window->children())
            if (child->inherits("CameraSettingsTool"))
                return true;
        return false;
    };
    EXPECT_FALSE(settingsOpened());
    click(viewOf<QPushButton>(*window, "profileBtn"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return alerts.pendingCount() == 1; }));
    alerts.answer(0);
    EXPECT_FALSE(sheetShown());
    EXPECT_TRUE(settingsOpened());
}

TEST_F(VisionControlTest, AnEngineThatCannotStartIsToldAtOnceAndLeavesTheMode)
{
    openWithFrames();
    engine.setInitError(QStringLiteral("Curve-flatten correction is unavailable: the edge network model "
                                       "(hed_pretrained_bsds.caffemodel) is not installed."));
    choose(false);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(alerts.shown.last().panel.messageText, QStringLiteral("Curve-flatten"));
    EXPECT_TRUE(lastAlertText().contains(QStringLiteral("hed_pretrained_bsds.caffemodel")));
    EXPECT_FALSE(sheetShown());
    EXPECT_FALSE(tile()->correction);
    EXPECT_TRUE(window->visionState().isResetSnipping);
    EXPECT_TRUE(toolbarHas(ToolbarItemList::rotate));
}

// Super resolution without its models says so when it is chosen, before the teacher marks an area for nothing.
TEST_F(VisionControlTest, MissingSuperResolutionModelsAreToldBeforeTheAreaIsChosen)
{
    openWithFrames();
    engine.setMissingModels(QStringLiteral("Super resolution is unavailable: ESPCN_x4.pb is missing."));
    choose(true);
    // The offline camera may raise an alert of its own meanwhile.
    EXPECT_TRUE(TestEnvironment::waitFor([this] {
        return std::any_of(alerts.shown.cbegin(), alerts.shown.cend(), [](const auto& shown) {
            return shown.panel.informativeText.contains(QStringLiteral("ESPCN_x4.pb"));
        });
    }, 1000));
    EXPECT_FALSE(sheetShown());
    EXPECT_TRUE(viewOf<QWidget>(*window, "visionScopeView")->isHidden());
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    EXPECT_TRUE(viewOf<QPushButton>(*window, "closeBtn")->isEnabled());
    EXPECT_TRUE(toolbarHas(ToolbarItemList::rotate));
    EXPECT_EQ(engine.count(QStringLiteral("initResolution")), 0);
}

// A running mode's lines for every frame and every watchdog tick go to the log, not to the terminal.
TEST_F(VisionControlTest, ARunningModeWritesItsDiagnosticsToTheLogOnly)
{
    openWithFrames();
    runSuperResolution();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // A few watchdog ticks (0.1 s at this scale) and dozens of frames.
    QTest::qWait(500);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.find("[LOCK]"), std::string::npos) << err.substr(0, 400);
}

// The mode buttons carry their names, for the pointer's tooltip and for assistive technology.
TEST_F(VisionControlTest, TheModeButtonsAreNamed)
{
    openWithFrames();
    clickAI();
    EXPECT_EQ(vision()->resolutionView()->toolTip(), QStringLiteral("Super resolution"));
    EXPECT_EQ(vision()->resolutionView()->accessibleName(), QStringLiteral("Super resolution"));
    EXPECT_EQ(vision()->correctionView()->toolTip(), QStringLiteral("Curve-flatten"));
    EXPECT_EQ(vision()->correctionView()->accessibleName(), QStringLiteral("Curve-flatten"));
    // The tooltip is drawn on its own opaque background, not on the button's transparent one.
    for (VisionButton* button : {vision()->resolutionView(), vision()->correctionView()}) {
        QToolTip::showText(button->mapToGlobal(button->rect().center()), button->toolTip(), button);
        QWidget* tip = nullptr;
        ASSERT_TRUE(TestEnvironment::waitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
                    tip = top;
            return tip != nullptr;
        }));
        EXPECT_EQ(tip->grab().toImage().pixelColor(2, 2).alpha(), 255) << qPrintable(button->toolTip());
        QToolTip::hideText();
        TestEnvironment::waitFor([&] { return !tip->isVisible(); }, 1000);
    }
}

TEST_F(VisionControlTest, HelpShowsThePanelOfTheModeAndClosingItShowsTheSheet)
{
    openWithFrames();
    runSuperResolution();
    click(vision()->chooseInfoView());
    screenshot(window, QStringLiteral("vision-help"));
    EXPECT_FALSE(viewOf<QWidget>(*window, "resolutionInfoView")->isHidden());
    EXPECT_TRUE(viewOf<QWidget>(*window, "correctionInfoView")->isHidden());
    auto* closeHelp = viewOf<QWidget>(*window, "resolutionInfoView")->findChild<QPushButton*>(QStringLiteral("visionHelpClose"));
    ASSERT_TRUE(closeHelp);
    EXPECT_TRUE(closeHelp->isEnabled()) << closeHelp->geometry().width() << " " << closeHelp->isVisible();
    click(closeHelp);
    EXPECT_TRUE(viewOf<QWidget>(*window, "resolutionInfoView")->isHidden());
    EXPECT_TRUE(sheetShown());
}

TEST_F(VisionControlTest, WithoutATileTheModesChangeNothing)
{
    open();
    clickAI();
    click(vision()->correctionView());
    QTest::qWait(50);
    EXPECT_TRUE(engine.calls().isEmpty());
}

TEST_F(VisionControlTest, TheAIItemGivesTheToolbarUpOnlyWithNoModeRunningAndHoverIgnoresTheMode)
{
    openWithFrames();
    clickAI();
    EXPECT_FALSE(viewOf<QWidget>(*window, "visionClickView")->isHidden());
    EXPECT_TRUE(window->visionState().visionEnabled);
    // A second click with no mode running closes the menu and gives the item up.
    clickAI();
    EXPECT_TRUE(viewOf<QWidget>(*window, "visionClickView")->isHidden());
    EXPECT_FALSE(window->visionState().visionEnabled);
    EXPECT_EQ(window->selectedToolbarItem(), -1);
    EXPECT_FALSE(viewOf<QWidget>(*window, "panBtnView")->isHidden());

    // With a mode running each click only shows or hides the menu.
    runSuperResolution();
    clickAI();
    EXPECT_FALSE(viewOf<QWidget>(*window, "visionClickView")->isHidden());
    EXPECT_EQ(vision()->resolutionView()->imageName(), QStringLiteral("super_resolution_dw"));
    clickAI();
    EXPECT_TRUE(viewOf<QWidget>(*window, "visionClickView")->isHidden());
    EXPECT_TRUE(window->visionState().visionEnabled);
    EXPECT_TRUE(sheetShown());
    EXPECT_TRUE(tile()->resolution);
    EXPECT_EQ(engine.count(QStringLiteral("freeResolution")), 1);

    // The pointer over a menu button shows its selected image and leaving shows the normal one, even for the mode
    // that runs.
    clickAI();
    for (VisionButton* button : {vision()->resolutionView(), vision()->correctionView()}) {
        const QString normal = button == vision()->resolutionView() ? QStringLiteral("super_resolution")
                                                                    : QStringLiteral("auto_rotate");
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_EQ(button->imageName(), normal + QStringLiteral("_dw"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_EQ(button->imageName(), normal);
    }
}

TEST_F(VisionControlTest, OnlyTheFirstTileOfSeveralRunsTheMode)
{
    openWithFrames();
    auto* second = new SplitView(viewOf<QWidget>(*window, "videoView"));
    window->splitTiles().selectedFilesFromCameraSplitViewList().append(second);
    choose(false);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return tile()->correction; }));
    click(vision()->chooseLockView());
    EXPECT_FALSE(tile()->viewUnLock);
    EXPECT_FALSE(second->correction);
    EXPECT_FALSE(second->resolution);
    EXPECT_TRUE(second->viewUnLock);
}

TEST_F(VisionControlTest, WhileAnAlertIsUpTheWatchdogAndTheMenuRaiseNoSecondOne)
{
    openWithFrames();
    runSuperResolution();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile()->advanceImage().isNull(); }));
    // The leave alert waits for its answer while the engine stops answering.
    click(vision()->chooseHaltView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return alerts.pendingCount() == 1; }));
    engine.setAnswering(false);
    tile()->clearVisionResult();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile()->resetTimer.isActive(); }));
    // The other mode from the menu would ask to switch; with the alert up it asks nothing.
    clickAI();
    click(vision()->correctionView());
    EXPECT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(lastAlertText(), QStringLiteral("You will leave super resolution mode."));
    // Cancel keeps the mode; the watchdog that ran out is not started again.
    alerts.answer(1);
    EXPECT_TRUE(sheetShown());
    EXPECT_TRUE(tile()->resolution);
    EXPECT_FALSE(tile()->resetTimer.isActive());
}

TEST_F(VisionControlTest, ModelsThatLoadSlowerThanTheWatchdogWaitsRaiseNoRestartAlert)
{
    openWithFrames();
    // Longer than the watchdog's twenty ticks at this test's pace.
    engine.setInitDelayMs(3000);
    runSuperResolution();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile()->advanceImage().isNull(); }));
    EXPECT_TRUE(alerts.shown.isEmpty()) << lastAlertText().toStdString();
    EXPECT_TRUE(tile()->resolution);
}

TEST_F(VisionControlTest, DoneOfAReselectionRestartsSuperResolutionOnTheNewAreaWithTheLoadingHold)
{
    openWithFrames();
    runSuperResolution();
    const QRectF first = tile()->selectRect;
    click(vision()->chooseCropView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !viewOf<QWidget>(*window, "visionScopeView")->isHidden(); }));
    // A smaller area, dragged by its corner handle.
    auto* selection = qobject_cast<SnippingImageView*>(viewOf<QWidget>(*window, "screenshotImgView"));
    ASSERT_TRUE(selection);
    const QRectF marker = selection->selectedRect();
    QTest::mousePress(selection, Qt::LeftButton, {}, marker.bottomRight().toPoint() - QPoint(1, 1));
    QTest::mouseMove(selection, (marker.center() + marker.bottomRight()).toPoint() / 2);
    QTest::mouseRelease(selection, Qt::LeftButton, {}, (marker.center() + marker.bottomRight()).toPoint() / 2);
    const QRectF smaller = selection->selectedRect();
    ASSERT_LT(smaller.width(), marker.width());
    click(vision()->selectRectDoneBtn());
    EXPECT_EQ(tile()->selectRect, smaller);
    EXPECT_NE(tile()->selectRect, first);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return engine.count(QStringLiteral("initResolution")) == 2; }));
    EXPECT_EQ(engine.calls().mid(engine.calls().lastIndexOf(QStringLiteral("freeResolution"))),
              (QStringList{"freeResolution", "initResolution"}));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return progressPosts.size() == 4; }));
    EXPECT_EQ(progressPosts, (QStringList{"display", "dismiss", "display", "dismiss"}));
    // The new engine receives the new area's picture pixels. (Laid out over the old area's picture, the marker
    // would have been sized and scaled by it.)
    const double pixelsPerPoint = 1280.0 / tile()->screenRect.width();
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        const QSize frame = engine.lastFrameSize();
        return !frame.isEmpty() && frame.width() < 600;
    }));
    EXPECT_NEAR(engine.lastFrameSize().width(), smaller.width() * pixelsPerPoint, 4);
    EXPECT_NEAR(engine.lastFrameSize().height(), smaller.height() * pixelsPerPoint, 4);
    EXPECT_NEAR(marker.width() * pixelsPerPoint, 640, 4);
    EXPECT_TRUE(viewOf<QWidget>(*window, "visionScopeView")->isHidden());
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
}

// The selection view lies over the picture as the tile draws it, whatever the window's shape, and its first marker
// takes the 640 × 480 picture pixels at the picture's centre.
class VisionSelectionLayout : public VisionControlTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(VisionSelectionLayout, TheMarkerCoversTheCentral640By480PixelsOfThePicture)
{
    openWithFrames(GetParam());
    choose(true);
    auto* selection = qobject_cast<SnippingImageView*>(viewOf<QWidget>(*window, "screenshotImgView"));
    ASSERT_TRUE(selection);
    const QRectF canvas(tile()->videoImageView->mapTo(window, QPoint(0, 0)), tile()->videoImageView->size());
    const QRectF view = selection->geometry();
    EXPECT_NEAR(view.width() / view.height(), 1280.0 / 720.0, 0.01);
    EXPECT_TRUE(canvas.adjusted(-1, -1, 1, 1).contains(view));
    // As high as the tile and centred across it, or as wide and centred down it.
    if (qAbs(view.height() - canvas.height()) <= 1)
        EXPECT_NEAR(view.center().x(), canvas.center().x(), 1);
    else {
        EXPECT_NEAR(view.width(), canvas.width(), 1);
        EXPECT_NEAR(view.center().y(), canvas.center().y(), 1);
    }
    const double scale = view.width() / 1280.0;
    const QRectF marker = selection->selectedRect();
    EXPECT_NEAR(marker.width(), 640 * scale, 1);
    EXPECT_NEAR(marker.height(), 480 * scale, 1);
    EXPECT_NEAR(marker.center().x(), view.width() / 2, 1);
    EXPECT_NEAR(marker.center().y(), view.height() / 2, 1);

    // The engine receives those pixels: the frame's corners carry the colours of picture pixels (320, 120) and
    // (959, 599).
    click(vision()->selectRectDoneBtn());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !engine.lastFrame().isNull(); }));
    const QImage frame = engine.lastFrame();
    EXPECT_NEAR(frame.width(), 640, 4);
    EXPECT_NEAR(frame.height(), 480, 4);
    const QRgb topLeft = frame.pixel(0, 0);
    const QRgb bottomRight = frame.pixel(frame.width() - 1, frame.height() - 1);
    EXPECT_NEAR(qRed(topLeft), 320 * 255 / 1279, 2);
    EXPECT_NEAR(qGreen(topLeft), 120 * 255 / 719, 2);
    EXPECT_NEAR(qRed(bottomRight), 959 * 255 / 1279, 2);
    EXPECT_NEAR(qGreen(bottomRight), 599 * 255 / 719, 2);
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, VisionSelectionLayout,
                         ::testing::Values(QSize(1600, 800), QSize(700, 1000), QSize(1200, 800)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
