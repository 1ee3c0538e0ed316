// Document vision in the live window against the camera simulator and the loopback RTSP server, with the real
// super-resolution engine and its shipped networks: a still page comes back through the network, a moving one
// by plain resizing; exit gives the live picture back, and an engine that stops answering raises the watchdog's
// alert. With VELMO_SCREENSHOT_DIR set, the window is saved there at each stage.
#include "LiveWindowLiveFixture.h"
#include "fakes/LiveWindowViews.h"

#include "livehost/SnippingImageView.h"
#include "display/VisionEngine.h"
#include "widgets/CircularProgressController.h"
#include "vision/OpenCV.h"
#include "vision/VisionEntryPoints.h"
#include "visioncontrol/VisionControl.h"

#include <QLabel>

#include <opencv2/imgproc.hpp>

#include <mutex>
#include <vector>

namespace {

std::string modelPath(const char* name)
{
    return (QStringLiteral(VELMO_MODEL_DIR) + QLatin1Char('/') + QLatin1String(name)).toStdString();
}

// The real engines behind the tile, with the networks read where they lie; each frame sent and each result that
// came back is kept, in order (one frame is with the engine at a time).
class RecordingEngine : public VisionEngine {
public:
    static RecordingEngine& shared()
    {
        static RecordingEngine engine;
        return engine;
    }

    QString initIncreasesResolution() override
    {
        const std::int32_t status =
            ExpInitSuperResolutionWithPaths(1, &RecordingEngine::resultArrived, modelPath("ESPCN_x2.pb").c_str(),
                                            modelPath("ESPCN_x3.pb").c_str(), modelPath("ESPCN_x4.pb").c_str());
        return status == -1 ? QStringLiteral("refused") : QString();
    }
    void freeIncreasesResolution() override { ExpReleaseSuperResolution(); }
    // No edge network weights are shipped: the application's own answer.
    QString initAutomaticCorrection() override { return OpenCV::initAutomaticCorrection(); }
    void freeAutomaticCorrection() override { OpenCV::freeAutomaticCorrection(); }
    void makeIncreasesResolution(const QImage& image) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_sent.push_back(OpenCV::imageToMat(image));
        }
        OpenCV::makeIncreasesResolution(image);
    }
    void makeAutomaticCorrection(const QImage& image, bool unlock) override
    {
        OpenCV::makeAutomaticCorrection(image, unlock);
    }

    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_sent.clear();
        m_results.clear();
    }
    std::size_t resultCount()
    {
        std::lock_guard lock(m_mutex);
        return m_results.size();
    }
    // Of the results so far (with movedOnly, of frames that moved against the frame before): how many are the
    // frame sent resized bilinearly, and how many are not.
    std::pair<int, int> plainAndNetwork(bool movedOnly = false)
    {
        std::lock_guard lock(m_mutex);
        int plain = 0;
        int network = 0;
        for (std::size_t i = 0; i < m_results.size() && i < m_sent.size(); ++i) {
            if (movedOnly && !moved(i))
                continue;
            cv::Mat resized;
            cv::resize(m_sent[i], resized, m_results[i].size(), 0, 0, cv::INTER_LINEAR);
            if (resized.size() == m_results[i].size() && cv::norm(resized, m_results[i], cv::NORM_INF) <= 1)
                ++plain;
            else
                ++network;
        }
        return {plain, network};
    }

    std::size_t movedCount()
    {
        std::lock_guard lock(m_mutex);
        std::size_t count = 0;
        for (std::size_t i = 0; i < m_results.size() && i < m_sent.size(); ++i)
            count += moved(i) ? 1 : 0;
        return count;
    }

private:
    // The engine's own test of movement between two frames.
    bool moved(std::size_t i) const
    {
        return i > 0 && m_sent[i].size() == m_sent[i - 1].size() && cv::PSNR(m_sent[i - 1], m_sent[i], 255) < 25.0;
    }

    static void resultArrived(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols)
    {
        {
            std::lock_guard lock(shared().m_mutex);
            shared().m_results.push_back(cv::Mat(rows, cols, CV_8UC3, pixels).clone());
        }
        OpenCV::postSuperResolutionResult(pixels, rows, cols);
    }

    std::mutex m_mutex;
    std::vector<cv::Mat> m_sent;
    std::vector<cv::Mat> m_results;
};

} // namespace

class VisionLive : public LiveWindowLive {
protected:
    void SetUp() override
    {
        streamOptions.width = 1280;
        streamOptions.height = 720;
        streamOptions.fps = 15;
        LiveWindowLive::SetUp();
        Timing::setScale(0.25);
        RecordingEngine::shared().reset();
        VisionEngine::setShared(&RecordingEngine::shared());
    }
    void TearDown() override
    {
        LiveWindowLive::TearDown();
        // The engine stop of the closed window runs on the engine queue.
        TestEnvironment::waitFor([] { return ExpReleaseSuperResolution() == -1; }, 5000);
        VisionEngine::setShared(nullptr);
    }

    VisionControl* vision() const { return window->findChild<VisionControl*>(); }
    SplitView* tile() const { return window->mainTile(); }

    // Super resolution on the marker's area as the user starts it, up to its first results. Its watchdog, started as
    // the engine has loaded, ticks at the real second: on a loaded machine the network may take longer for one
    // picture than twenty shrunk ticks, and the restart alert would come while the engine works.
    void startSuperResolution()
    {
        Timing::setScale(1.0);
        window->toolbarItemAction(window->toolbarCell(ToolbarItemList::aiFunction));
        click(vision()->resolutionView());
        ASSERT_FALSE(viewOf<QWidget>(*window, "visionScopeView")->isHidden());
        screenshot(window, QStringLiteral("vision-1-area"));
        click(vision()->selectRectDoneBtn());
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return tile()->resolution; }, 10000));
        // The progress popup covers the window while the engine loads.
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile()->viewInHold && !window->findChild<CircularProgressController*>(); }));
        Timing::setScale(0.25);
    }

    // What the alerts shown so far said, for a failure's message.
    std::string alertTexts() const
    {
        QStringList texts;
        for (const FakeAlertDisplay::Shown& shown : alerts.shown)
            texts.append(shown.panel.informativeText);
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    // The tile shows the engine's picture: four times the selected area (which is cut at fractions of a pixel).
    void expectFourTimesTheArea()
    {
        // Each camera frame drops the result it held until the next one arrives.
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile()->advanceImage().isNull(); }, 10000));
        const QSizeF area = tile()->convertImage().size();
        EXPECT_LT(area.width(), 1280);
        EXPECT_NEAR(tile()->advanceImage().size().width(), area.width() * 4, 4);
        EXPECT_NEAR(tile()->advanceImage().size().height(), area.height() * 4, 4);
    }
};

TEST_F(VisionLive, AStillPageIsUpscaledByTheNetworkExitGivesTheLivePictureBackAndAStoppedEngineRaisesTheAlert)
{
    connectAndOpen();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return framesShown() >= 5; }, 10000));
    startSuperResolution();
    auto* selection = qobject_cast<SnippingImageView*>(viewOf<QWidget>(*window, "screenshotImgView"));
    ASSERT_TRUE(selection);

    // The tile shows the engine's pictures: four times the selected area, made by the network.
    ASSERT_TRUE(TestEnvironment::waitFor([] { return RecordingEngine::shared().resultCount() >= 4; }, 20000));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile()->advanceImage().isNull(); }, 5000));
    expectFourTimesTheArea();
    EXPECT_EQ(tile()->chosenPicture().size(), tile()->advanceImage().size());
    const auto [plain, network] = RecordingEngine::shared().plainAndNetwork();
    EXPECT_GE(network, 4);
    EXPECT_EQ(plain, 0);
    screenshot(window, QStringLiteral("vision-2-running"));

    // Exit: the tile shows the whole live picture again.
    alerts.script({0});
    click(vision()->chooseHaltView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return viewOf<QWidget>(*window, "visionSheetView")->isHidden(); }))
        << alertTexts();
    EXPECT_FALSE(tile()->resolution);
    EXPECT_TRUE(tile()->selectRect.isNull());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return tile()->chosenPicture().size() == QSizeF(1280, 720); }));
    const quint64 before = framesShown();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return framesShown() > before + 3; }));
    screenshot(window, QStringLiteral("vision-3-exit"));

    // The engine stops answering: after 20 idle watchdog ticks (20 s) the alert asks for a restart; its button leaves.
    startSuperResolution();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile()->advanceImage().isNull(); }, 20000));
    ASSERT_TRUE(alerts.shown.size() == 1 && alerts.pendingCount() == 0) << alertTexts();
    ExpReleaseSuperResolution();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.pendingCount() == 1; }, 60000));
    EXPECT_EQ(alerts.shown.size(), 2);
    EXPECT_EQ(alerts.shown.last().panel.informativeText,
              QStringLiteral("An error has occurred, please restart AI function."));
    alerts.answer(0);
    EXPECT_TRUE(viewOf<QWidget>(*window, "visionSheetView")->isHidden());
    EXPECT_FALSE(tile()->resolution);
}

// The page slides under the camera, so any two frames the engine takes differ as a moved page does, however many
// pictures pass while the network works.
TEST_F(VisionLive, AMovingPageIsOnlyResized)
{
    streamOptions.pattern = QStringLiteral("sliding-page");
    stream.reset();
    ASSERT_TRUE(startStream());
    connectAndOpen();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return framesShown() >= 5; }, 10000));
    startSuperResolution();
    ASSERT_TRUE(TestEnvironment::waitFor([] { return RecordingEngine::shared().movedCount() >= 8; }, 30000));
    // Every frame that moved against the one before it came back plainly resized.
    const auto [plain, network] = RecordingEngine::shared().plainAndNetwork(true);
    EXPECT_GE(plain, 8);
    EXPECT_EQ(network, 0);
    expectFourTimesTheArea();
}

TEST_F(VisionLive, CurveFlattenWithoutTheEdgeNetworkSaysSoAtOnce)
{
    connectAndOpen();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return framesShown() >= 5; }, 10000));
    window->toolbarItemAction(window->toolbarCell(ToolbarItemList::aiFunction));
    click(vision()->correctionView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !alerts.shown.isEmpty(); }, 2000));
    EXPECT_TRUE(alerts.shown.last().panel.informativeText.contains(QStringLiteral("edge network")));
    EXPECT_TRUE(viewOf<QWidget>(*window, "visionSheetView")->isHidden());
    EXPECT_FALSE(tile()->correction);
}
