/*
 * Drives the player through the Coordinator as the application does: a presenter widget asks for
 * it with a movie's URL, and the tests then watch the media player, the loader, the controls and
 * the close callback. One short movie is generated for the whole suite, while the shared
 * Coordinator and LoaderView are reset around each test. Much of what is checked happens in the
 * event loop, so the tests wait for a condition with a time limit instead of reading the state at
 * once.
 */
#include "player/PlayerVC.h"
#include "player/PlayerVCDelegate.h"

#include "core/GlobalVariables.h"
#include "core/Timing.h"
#include "support/TestEnvironment.h"
#include "widgets/CannotOpenNotice.h"
#include "widgets/Coordinator.h"
#include "widgets/LoaderView.h"
#include "widgets/ProgressHUD.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoWidget>

#include <gtest/gtest.h>

namespace {

// A presenter that is told when the player closes, and notes whether the player was paused by then.
class Presenter : public QWidget, public PlayerVCDelegate {
public:
    int closes = 0;
    bool pausedAtClose = false;
    // Becomes null by itself when the player is deleted, so a late close callback cannot reach a
    // freed object.
    QPointer<PlayerVC> player;
    void playerViewDidClose() override
    {
        ++closes;
        // Stays false when there is no player or no media player, so a true value proves that one
        // existed and was not playing.
        pausedAtClose = player && player->avPlayer() &&
            player->avPlayer()->playbackState() != QMediaPlayer::PlayingState;
    }
};

// Holds the suite's movie and a fresh presenter for each test; the player is found as a child of
// that presenter.
class PlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // Without ffmpeg, or when it fails, s_movie stays empty and the tests that need a playable
        // movie skip themselves.
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return;
        // Three seconds of the test pattern, H.264 in a QuickTime file like the recorder's.
        const QString path = s_dir->filePath(QStringLiteral("Video_01-02-2026_101500.mov"));
        const int rc = QProcess::execute(QStringLiteral("ffmpeg"),
                                         {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("testsrc=duration=3:size=320x240:rate=25"),
                                          QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                          QStringLiteral("yuv420p"), path});
        if (rc == 0)
            s_movie = path;
    }
    static void TearDownTestSuite()
    {
        // Deleting the directory object also removes the movie and the broken file written into
        // it.
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        Coordinator::resetShared();
        LoaderView::resetShared();
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("PlayerVC"),
                                             [] { return new PlayerVC(GlobalVariables::interfaceFlags()); });
        presenter.resize(900, 600);
        presenter.show();
    }
    void TearDown() override
    {
        // The flag is shared by the whole process; clearing it here keeps it from leaking into the
        // next test even when an assertion ended this one early.
        GlobalVariables::isWindowMiniaturized() = false;
        // The player goes while its presenter still exists and before the shared objects are
        // reset.
        if (PlayerVC* p = shownPlayer())
            delete p;
        Coordinator::resetShared();
        LoaderView::resetShared();
    }

    PlayerVC* shownPlayer() const { return presenter.findChild<PlayerVC*>(); }

    // Returns null when no player appears in time. EXPECT is used because ASSERT cannot return
    // from a function with a result, so callers must check the pointer themselves.
    PlayerVC* present(const QUrl& url)
    {
        Coordinator::shared().presentPlayerVC<PlayerVC>(&presenter, url);
        EXPECT_TRUE(TestEnvironment::waitFor([this] { return shownPlayer() != nullptr; }));
        presenter.player = shownPlayer();
        return presenter.player;
    }

    static bool loaderShown()
    {
        ProgressHUD* hud = LoaderView::shared().progressHUD();
        // A HUD that is already on its way out counts as gone, even while it is still visible.
        return hud && hud->isVisible() && !hud->isHiding();
    }

    static QTemporaryDir* s_dir;
    static QString s_movie;
    Presenter presenter;
};

QTemporaryDir* PlayerTest::s_dir = nullptr;
QString PlayerTest::s_movie;

TEST_F(PlayerTest, PlaysTheMovieAtOnceAndTheLoaderGoesWithTheFirstStatus)
{
    if (s_movie.isEmpty())
        GTEST_SKIP() << "no ffmpeg to make the movie";
    PlayerVC* player = present(QUrl::fromLocalFile(s_movie));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->delegate(), &presenter);
    ASSERT_NE(player->avPlayer(), nullptr);
    EXPECT_EQ(player->avPlayer()->source(), QUrl::fromLocalFile(s_movie));
    // Playback starts without being asked, so the status may have moved from loaded to buffered
    // before it is first looked at; either will do.
    EXPECT_TRUE(TestEnvironment::waitFor([player] {
        return player->avPlayer()->mediaStatus() == QMediaPlayer::LoadedMedia ||
            player->avPlayer()->mediaStatus() == QMediaPlayer::BufferedMedia;
    }, 10000)) << player->avPlayer()->errorString().toStdString();
    EXPECT_TRUE(TestEnvironment::waitFor([] { return !loaderShown(); }, 5000));
    EXPECT_NEAR(player->avPlayer()->duration(), 3000, 200);
    EXPECT_EQ(player->avPlayer()->playbackState(), QMediaPlayer::PlayingState);
    // It really runs: the position moves on and the controls follow it.
    EXPECT_TRUE(TestEnvironment::waitFor([player] { return player->avPlayer()->position() > 300; }, 8000));
    EXPECT_NEAR(player->positionSlider()->maximum(), 3000, 200);
    // The label ends with the total time: about 3000 ms reads as 0:03.
    EXPECT_TRUE(player->timeLabel()->text().endsWith(QStringLiteral("0:03")));
    if (qEnvironmentVariableIsSet("VELMO_GRAB_DIR")) {
        // The picture is drawn by the video output itself: a look at it needs the screen, under a real X server.
        player->window()->raise();
        // The condition is never true, so this simply gives the raised window 300 ms to be drawn
        // before the screen is grabbed.
        TestEnvironment::waitFor([] { return false; }, 300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("VELMO_GRAB_DIR") + QStringLiteral("/player.png"));
    }

    player->backBtn()->click();
    EXPECT_EQ(presenter.closes, 1);
    EXPECT_TRUE(presenter.pausedAtClose);
    // A second close (Escape after the button) tells nobody again.
    player->closePlayer();
    EXPECT_EQ(presenter.closes, 1);
}

TEST_F(PlayerTest, AClickOnThePositionBarGoesToThePointClicked)
{
    if (s_movie.isEmpty())
        GTEST_SKIP() << "no ffmpeg to make the movie";
    PlayerVC* player = present(QUrl::fromLocalFile(s_movie));
    ASSERT_NE(player, nullptr);
    // The slider's range follows the movie's duration; a click before it is known would have no
    // meaningful target.
    ASSERT_TRUE(TestEnvironment::waitFor([player] { return player->positionSlider()->maximum() > 2500; }, 10000));
    // Paused, the position stays where the click puts it and cannot drift out of the tolerance
    // during the wait.
    player->avPlayer()->pause();
    QSlider* bar = player->positionSlider();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, bar->height() / 2));
    // With a maximum of 3000 the click at three quarters aims at 2250; the bar may be off by 300
    // and the media position by less than 400.
    const int expected = bar->maximum() * 3 / 4;
    EXPECT_NEAR(bar->value(), expected, bar->maximum() / 10);
    EXPECT_TRUE(TestEnvironment::waitFor([player, expected] {
        return std::abs(player->avPlayer()->position() - expected) < 400;
    }, 5000)) << player->avPlayer()->position();
}

TEST_F(PlayerTest, AMovieThatCannotBeOpenedSaysSoInPlaceOfThePicture)
{
    const QString broken = s_dir->filePath(QStringLiteral("Video_broken.mov"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a movie at all");
    f.close();
    PlayerVC* player = present(QUrl::fromLocalFile(broken));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->avPlayer(), nullptr);
    // An invalid status or a reported error is enough, whichever the media backend shows first.
    EXPECT_TRUE(TestEnvironment::waitFor([player] {
        return player->avPlayer()->mediaStatus() == QMediaPlayer::InvalidMedia ||
            player->avPlayer()->error() != QMediaPlayer::NoError;
    }, 10000));
    EXPECT_TRUE(TestEnvironment::waitFor([] { return !loaderShown(); }, 5000));
    EXPECT_TRUE(player->cannotOpenNotice()->isVisible());
    // The notice names the file alone, without its folder.
    EXPECT_EQ(player->cannotOpenNotice()->text(), CannotOpenNotice::message(QStringLiteral("Video_broken.mov")));
    EXPECT_FALSE(player->playerView()->isVisible());
}

TEST_F(PlayerTest, WhileTheWindowIsMiniaturisedNoPlayerIsMadeAndTheLoaderStays)
{
    GlobalVariables::isWindowMiniaturized() = true;
    // This file is never created; that does not matter, as no media player is made to open it.
    PlayerVC* player = present(QUrl::fromLocalFile(s_dir->filePath(QStringLiteral("any.mov"))));
    ASSERT_NE(player, nullptr);
    // A full 100 ms passes here, so a media player made late from the event loop would still be
    // noticed.
    TestEnvironment::waitFor([] { return false; }, 100);
    EXPECT_EQ(player->avPlayer(), nullptr);
    EXPECT_TRUE(loaderShown());
}

TEST_F(PlayerTest, APresenterWithoutTheDelegateRoleClosesItWithoutACallback)
{
    // A plain QWidget does not implement PlayerVCDelegate, so the player ends up with a null
    // delegate and closing must cope with that.
    QWidget plain;
    plain.resize(400, 300);
    plain.show();
    Coordinator::shared().presentPlayerVC<PlayerVC>(&plain, QUrl::fromLocalFile(s_dir->filePath(QStringLiteral("x.mov"))));
    ASSERT_TRUE(TestEnvironment::waitFor([&plain] { return plain.findChild<PlayerVC*>() != nullptr; }));
    // Turns null when the closed player is deleted, which is what the last wait looks for.
    // TearDown only searches below the fixture's presenter and would not find this player.
    QPointer<PlayerVC> player = plain.findChild<PlayerVC*>();
    EXPECT_EQ(player->delegate(), nullptr);
    player->backBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([&player] { return player.isNull(); }));
}

}  // namespace
