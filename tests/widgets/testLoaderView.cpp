/*
 * Checks the shared loader that puts a progress overlay on a view and takes it off again. Calls
 * only queue work for the main thread, so the tests drain events between a call and its effect.
 * The loader forgets its current overlay as soon as a hide is carried out, while the widget itself
 * lives on until its fade or delay ends. The tests therefore look at both the loader's pointer and
 * the view's children. The shared instance can also be swapped for a recording one.
 */
#include "widgets/LoaderView.h"
#include "widgets/ProgressHUD.h"
#include "core/Timing.h"

#include "support/TestEnvironment.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Several rounds are run because handling one queued call may post further events; a single pass
// could stop halfway.
void drainEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class LoaderViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shortens the fades and delays to a tenth; TearDown restores the scale because other
        // tests in the process share it.
        Timing::setScale(0.1);
        view.resize(640, 480);
        view.show();
    }
    void TearDown() override
    {
        // Drops the shared loader along with whatever overlay pointer it holds, so the next test
        // starts idle.
        LoaderView::resetShared();
        Timing::setScale(1.0);
    }
    // Only direct children count, so an overlay placed on a nested widget is not mistaken for one
    // on the view itself.
    QList<ProgressHUD*> overlays() const { return view.findChildren<ProgressHUD*>(QString(), Qt::FindDirectChildrenOnly); }

    QWidget view;
};
}

TEST_F(LoaderViewTest, ShowCoversTheViewWithOneOverlayKeepingTheFirstTitle)
{
    LoaderView::shared().showLoader(&view, "Connecting...");
    // With an overlay already up, a second show is ignored entirely: it adds no widget and does
    // not change the title.
    LoaderView::shared().showLoader(&view, "Something else");
    EXPECT_TRUE(overlays().isEmpty()) << "work waits for the main thread";
    drainEvents();
    ASSERT_EQ(overlays().size(), 1);
    ProgressHUD* hud = LoaderView::shared().progressHUD();
    ASSERT_EQ(hud, overlays().first());
    EXPECT_EQ(hud->labelText(), "Connecting...");
    EXPECT_EQ(hud->geometry(), view.rect());
    EXPECT_TRUE(hud->isVisible());
    // Plain text keeps markup in a title from being interpreted, so it appears exactly as passed.
    EXPECT_EQ(hud->label()->textFormat(), Qt::PlainText);

    view.resize(800, 500);
    EXPECT_EQ(hud->geometry(), view.rect()) << "the overlay follows its view";
}

TEST_F(LoaderViewTest, EmptyTitleReadsLoading)
{
    LoaderView::shared().showLoader(&view, "");
    drainEvents();
    ASSERT_NE(LoaderView::shared().progressHUD(), nullptr);
    EXPECT_EQ(LoaderView::shared().progressHUD()->labelText(), "Loading");
}

TEST_F(LoaderViewTest, HideWithoutOverlayDoesNothing)
{
    LoaderView::shared().hideLoader();
    LoaderView::shared().hideLoaderAfterDelay();
    drainEvents();
    EXPECT_EQ(LoaderView::shared().progressHUD(), nullptr);
    EXPECT_TRUE(overlays().isEmpty());
}

TEST_F(LoaderViewTest, ShowThenHideFromTheSameCallerRunInOrderAndTheOverlayRemovesItself)
{
    LoaderView::shared().showLoader(&view, "Saving");
    // Both calls are queued before either runs. If the order were lost, the hide would find
    // nothing and the overlay would stay up for good.
    LoaderView::shared().hideLoader();
    drainEvents();
    EXPECT_EQ(LoaderView::shared().progressHUD(), nullptr);
    ASSERT_EQ(overlays().size(), 1) << "it still fades out";
    // A guarded pointer turns null when the overlay is deleted, which is the only sign that the
    // fade has finished.
    QPointer<ProgressHUD> fading = overlays().first();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return fading.isNull(); }, 2000));
}

TEST_F(LoaderViewTest, ShowRightAfterADelayedHidePutsUpASecondOverlayWhileTheFirstLingers)
{
    // The whole half second of the delay: the steps below must fit in it on a busy machine too.
    Timing::setScale(1.0);
    LoaderView::shared().showLoader(&view, "First");
    drainEvents();
    QPointer<ProgressHUD> first = LoaderView::shared().progressHUD();
    LoaderView::shared().hideLoaderAfterDelay();
    drainEvents();
    EXPECT_EQ(LoaderView::shared().progressHUD(), nullptr) << "idle at once";
    // Uses up 0.1 s of the 0.5 s delay, so about 0.4 s remain for the second show and its checks
    // while the first overlay is still there.
    QTest::qWait(Timing::ms(0.1));
    LoaderView::shared().showLoader(&view, "Second");
    drainEvents();
    ASSERT_NE(LoaderView::shared().progressHUD(), nullptr);
    EXPECT_NE(LoaderView::shared().progressHUD(), first.data());
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible()) << "the first stays for the rest of its 0.5 s";
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return first.isNull(); }, 10000));
    EXPECT_NE(LoaderView::shared().progressHUD(), nullptr) << "the second is independent";
}

TEST_F(LoaderViewTest, ShowFromAWorkerThreadReturnsAtOnce)
{
    QThread* worker = QThread::create([this] { LoaderView::shared().showLoader(&view, "Background"); });
    worker->start();
    // Blocks the main thread, so the worker can finish only if showing does not wait for the
    // overlay to be built.
    worker->wait();
    delete worker;
    EXPECT_TRUE(overlays().isEmpty());
    drainEvents();
    ASSERT_NE(LoaderView::shared().progressHUD(), nullptr);
    EXPECT_EQ(LoaderView::shared().progressHUD()->labelText(), "Background");
}

TEST_F(LoaderViewTest, AnOverlayGoneWithItsViewDoesNotBlockTheNextOne)
{
    auto* doomed = new QWidget(&view);
    LoaderView::shared().showLoader(doomed, "Doomed");
    drainEvents();
    ASSERT_NE(LoaderView::shared().progressHUD(), nullptr);
    // Deleting the widget deletes its overlay too. The loader must notice this: if it still
    // counted as busy, the next show would be ignored like the second one in the first test.
    delete doomed;
    LoaderView::shared().showLoader(&view, "Next");
    drainEvents();
    ASSERT_NE(LoaderView::shared().progressHUD(), nullptr);
    EXPECT_EQ(LoaderView::shared().progressHUD()->labelText(), "Next");
}

namespace {
// Overrides the three calls to note them at once, with no queueing and no widgets, so a test can
// compare the sequence directly.
struct RecordingLoader : LoaderView {
    QStringList calls;
    void showLoader(QWidget*, const QString& title) override { calls << "show " + title; }
    void hideLoader() override { calls << "hide"; }
    void hideLoaderAfterDelay() override { calls << "hideAfterDelay"; }
};
}

TEST_F(LoaderViewTest, ScreensCanBeTestedWithARecordingLoader)
{
    RecordingLoader fake;
    LoaderView::setShared(&fake);
    LoaderView::shared().showLoader(&view, "X");
    LoaderView::shared().hideLoaderAfterDelay();
    EXPECT_EQ(fake.calls, (QStringList{"show X", "hideAfterDelay"}));
    // The fake lives on the stack and is destroyed before TearDown runs, so it has to be unhooked
    // here.
    LoaderView::setShared(nullptr);
}
