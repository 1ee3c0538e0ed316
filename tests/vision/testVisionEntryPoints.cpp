/*
 * Checks the plain C-style functions through which the engines are started, fed and released. A
 * refusal is answered with -1 and a success with a status that stays the same from init to
 * release. At most one super resolution engine runs at a time and it belongs to the process, so
 * each test that starts one must release it before the next begins. Log lines and standard output
 * are captured around a call to see what it writes, and results arrive through the shared
 * ResultRecorder.
 */
#include "vision/VisionEntryPoints.h"

#include "VisionFixtures.h"
#include "core/LogLevel.h"
#include "core/Singleton.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include <atomic>
#include <thread>

using namespace VisionFixtures;

namespace {

// Starts the engine with the good models; a test passes another path for the last model to make
// the start fail. Null, the default, stands for the good file.
std::int32_t initResolution(const char* x4 = nullptr)
{
    return ExpInitSuperResolutionWithPaths(1, &ResultRecorder::callback, modelPath("ESPCN_x2.pb").c_str(),
                                           modelPath("ESPCN_x3.pb").c_str(),
                                           x4 ? x4 : modelPath("ESPCN_x4.pb").c_str());
}

// The log writer installed in logOf captures nothing, so it reaches the collected lines through
// this function.
QStringList& loggedLines()
{
    static QStringList lines;
    return lines;
}

// What a call writes: the application log's lines (at their level), and anything that reached standard output.
struct Written {
    std::string standardOutput;
    QStringList log;
};

// Runs the call with the log and standard output redirected, then puts both back. The lines are
// cleared first, so they come from this call alone.
Written logOf(const std::function<void()>& call)
{
    loggedLines().clear();
    Singleton::setSystemLogWriter([](int, const QByteArray& text) { loggedLines() << QString::fromUtf8(text); });
    ::testing::internal::CaptureStdout();
    call();
    // Braces are evaluated from left to right: the capture of standard output ends first, then the
    // lines are copied. The copy keeps them when the next logOf clears the list.
    Written written{::testing::internal::GetCapturedStdout(), loggedLines()};
    // Without this, later tests would go on writing into the collected lines.
    Singleton::setSystemLogWriter(nullptr);
    return written;
}

// One log line at the debug level that ends with text, and nothing on standard output.
void expectLogged(const Written& written, const char* text)
{
    EXPECT_EQ(written.standardOutput, "");
    // This stops here when the list is empty, since first() below needs an element.
    ASSERT_EQ(written.log.size(), 1) << qPrintable(written.log.join(QLatin1Char('\n')));
    EXPECT_TRUE(written.log.first().endsWith(QLatin1String(text))) << qPrintable(written.log.first());
    EXPECT_TRUE(written.log.first().startsWith(logLevelTag(qint64(LogLevel::DEBUG)))) << qPrintable(written.log.first());
}

}

TEST(VisionEntryPoints, RefusalsAnswerMinusOneAndLogIt)
{
    // A missing callback is refused without a word, unlike the refusals further down, which write
    // one line each.
    const Written silent = logOf([] { EXPECT_EQ(ExpInitAutomaticCorrectionWithPaths(1, nullptr, "a", "b"), -1); });
    EXPECT_TRUE(silent.standardOutput.empty() && silent.log.isEmpty());
    const Written silentToo = logOf([] { EXPECT_EQ(ExpInitSuperResolutionWithPaths(1, nullptr, "a", "b", "c"), -1); });
    EXPECT_TRUE(silentToo.standardOutput.empty() && silentToo.log.isEmpty());
    // No engine is running at this point, so there is nothing to release. The test depends on
    // earlier tests having released theirs.
    expectLogged(logOf([] { EXPECT_EQ(ExpReleaseSuperResolution(), -1); }), "Exp Release SuperResolution s32ret = -1");
    expectLogged(logOf([] { EXPECT_EQ(ExpReleaseAutomaticCorrection(), -1); }),
                 "Exp Release AutomaticCorrection s32ret = -1");
    // Three bytes are exactly one pixel of three channels, so the 1 x 1 frame is valid and the
    // missing engine is what causes the refusal.
    const std::uint8_t pixels[3] = {};
    expectLogged(logOf([&] { EXPECT_EQ(ExpSuperResolution(pixels, 1, 1, 4), -1); }), "Exp SuperResolution s32ret = -1");
    expectLogged(logOf([&] { EXPECT_EQ(ExpAutomaticCorrection(pixels, 1, 1, 1), -1); }),
                 "Exp AutomaticCorrection s32ret = -1");
}

TEST(VisionEntryPoints, ASecondInitKeepsTheFirstEngine)
{
    ResultRecorder::shared().reset();
    // The status is kept because the later submit and release must answer with the same value,
    // which shows that the first engine is still the one in place.
    const std::int32_t first = initResolution();
    ASSERT_NE(first, -1);
    const Written second = logOf([] { EXPECT_EQ(initResolution(), -1); });
    // The lines are filtered because a start may write others as well.
    EXPECT_EQ(second.log.filter(QStringLiteral("Exp Init SuperResolution s32ret = -1")).size(), 1);
    // 8 columns x 6 rows x 3 channels give 144 bytes. The entry point takes rows first, hence 6, 8
    // below, and the fourfold result is 32 x 24.
    const std::vector<std::uint8_t> pixels(8 * 6 * 3, 128);
    EXPECT_EQ(ExpSuperResolution(pixels.data(), 6, 8, 4), first);
    EXPECT_TRUE(ResultRecorder::shared().waitFor(1));
    EXPECT_EQ(ResultRecorder::shared().results().front().size(), cv::Size(32, 24));
    EXPECT_EQ(ExpReleaseSuperResolution(), first);
}

// A missing or damaged model file is reported by the entry point; nothing is left behind.
TEST(VisionEntryPoints, AModelThatCannotBeLoadedIsRefused)
{
    EXPECT_EQ(initResolution("/nonexistent/ESPCN_x4.pb"), -1);
    // This file exists but holds a network description, not a model of this kind, so the parsing
    // fails rather than the opening.
    EXPECT_EQ(initResolution(modelPath("deploy.prototxt").c_str()), -1);
    // Nothing to release after two failed starts: a half-started engine would answer with its
    // status here.
    EXPECT_EQ(ExpReleaseSuperResolution(), -1);
    EXPECT_EQ(ExpInitAutomaticCorrectionWithPaths(1, &ResultRecorder::callback, modelPath("deploy.prototxt").c_str(),
                                                  "/nonexistent/hed_pretrained_bsds.caffemodel"),
              -1);
    EXPECT_EQ(ExpReleaseAutomaticCorrection(), -1);
    const std::uint8_t pixels[3] = {};
    EXPECT_EQ(ExpAutomaticCorrection(nullptr, 4, 4, 1), -1) << "no engine, and no pixels for the size given";
    EXPECT_EQ(ExpAutomaticCorrection(pixels, 1, 1, 1), -1);
}

// Requests no engine can answer are refused at the entry point; the engine goes on with the next good frame.
TEST(VisionEntryPoints, BadFramesAreRefusedAndTheEngineGoesOn)
{
    ResultRecorder::shared().reset();
    const std::int32_t status = initResolution();
    ASSERT_NE(status, -1);
    const std::vector<std::uint8_t> pixels(8 * 6 * 3, 128);
    struct Case {
        std::int32_t rows, cols, scale;
    };
    // The cases cover an empty frame, a single zero side, a negative side, and scales of zero,
    // below zero and above four.
    for (const Case c : {Case{0, 0, 4}, Case{6, 0, 4}, Case{-6, 8, 4}, Case{6, 8, 0}, Case{6, 8, -4}, Case{6, 8, 5}})
        EXPECT_EQ(ExpSuperResolution(pixels.data(), c.rows, c.cols, c.scale), -1)
            << c.rows << " x " << c.cols << " scale " << c.scale;
    EXPECT_EQ(ExpSuperResolution(nullptr, 6, 8, 4), -1);
    EXPECT_EQ(ExpSuperResolution(pixels.data(), 6, 8, 4), status);
    ASSERT_TRUE(ResultRecorder::shared().waitFor(1));
    // Seven requests were refused before the good one, and none of them may have produced a
    // result.
    EXPECT_EQ(ResultRecorder::shared().results().size(), 1u);
    EXPECT_EQ(ResultRecorder::shared().results().front().size(), cv::Size(32, 24));
    EXPECT_EQ(ExpReleaseSuperResolution(), status);

    QTemporaryDir dir;
    const NetworkFiles paper = writePaperNetwork(dir.path());
    // The first engine has been released above; from here on the same pixels go to the correction
    // engine.
    ASSERT_NE(ExpInitAutomaticCorrectionWithPaths(1, &ResultRecorder::callback, paper.prototxt.c_str(),
                                                  paper.caffemodel.c_str()),
              -1);
    EXPECT_EQ(ExpAutomaticCorrection(pixels.data(), 0, 0, 1), -1);
    EXPECT_EQ(ExpAutomaticCorrection(pixels.data(), 6, -8, 1), -1);
    EXPECT_NE(ExpAutomaticCorrection(pixels.data(), 6, 8, 1), -1);
    // The recorder was not reset in between, so the enlargement is result one and the corrected
    // page is result two.
    EXPECT_TRUE(ResultRecorder::shared().waitFor(2));
    EXPECT_NE(ExpReleaseAutomaticCorrection(), -1);
}

// A frame whose enlargement could not be held is refused before its pixels are read (a child process, as the
// frame claims far more pixels than it has).
TEST(VisionEntryPointsDeathTest, AnOversizedFrameIsRefusedBeforeItsPixelsAreRead)
{
    // In this style the child starts the test program afresh instead of carrying on from a fork,
    // which matters in a process that has run worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcome: 2 when the engine did not start, 0 when the frame was
    // refused, 1 when it was accepted. The frame claims 16384 x 16384 x 3 bytes, about 805
    // million, while the buffer holds 144; reading it would most likely crash the child. Enlarged
    // four times, each side would be 65536. _Exit leaves without running destructors, so the
    // engine is not taken down first.
    EXPECT_EXIT(
        {
            if (initResolution() == -1)
                std::_Exit(2);
            const std::vector<std::uint8_t> pixels(8 * 6 * 3, 128);
            std::_Exit(ExpSuperResolution(pixels.data(), 16384, 16384, 4) == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A model whose scale does not match its place is refused when the engine starts.
TEST(VisionEntryPoints, AModelOfTheWrongScaleIsRefusedAtInit)
{
    // The file itself is a good model; it is refused because it enlarges by three in the place
    // meant for four.
    EXPECT_EQ(initResolution(modelPath("ESPCN_x3.pb").c_str()), -1);
    EXPECT_EQ(ExpReleaseSuperResolution(), -1);
}

TEST(VisionEntryPoints, ReleaseNeverOverlapsASubmit)
{
    ASSERT_NE(initResolution(), -1);
    std::atomic<bool> done{false};
    std::atomic<int> refused{0};
    // The feeder keeps submitting across the release, so the release is bound to happen among
    // running calls.
    std::thread feeder([&] {
        std::vector<std::uint8_t> pixels(16 * 12 * 3);
        for (int i = 0; !done; ++i) {
            // The grey level changes from round to round, so the frames do not count as still. It
            // wraps at 256: round 7 gives 259, stored as 3.
            std::fill(pixels.begin(), pixels.end(), std::uint8_t(i * 37));
            if (ExpSuperResolution(pixels.data(), 12, 16, 4) == -1)
                ++refused;
        }
    });
    while (ResultRecorder::shared().results().size() < 3)
        std::this_thread::yield();
    EXPECT_NE(ExpReleaseSuperResolution(), -1);
    // Waits until the feeder has met a refusal, which shows that a submit after the release is
    // answered with -1 instead of reaching an engine that is gone.
    while (refused == 0)
        std::this_thread::yield();
    done = true;
    // The thread uses the locals above by reference, so it has to end before they do.
    feeder.join();
}
