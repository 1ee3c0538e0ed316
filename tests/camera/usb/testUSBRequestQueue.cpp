/*
 * Exercises USBRequestQueue, which runs requests on a thread of its own and hands their replies
 * back on the main thread. The tests submit lambdas with a context object and a callback, then
 * wait with TestEnvironment::waitFor until replies or counters reach the expected state. Requests
 * that must hang go through a shared SilentTransport, which holds them until answerAgain() is
 * called, so the test decides when a stuck request returns.
 */
#include "camera/usb/DeviceError.h"
#include "camera/usb/USBRequestQueue.h"

#include "core/MainThread.h"
#include "core/Timing.h"
#include "fakes/SilentTransport.h"
#include "support/TestEnvironment.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using Reply = USBRequestQueue::Reply;

// A request that asks a camera which may never answer.
USBRequestQueue::Request askingTransport(std::shared_ptr<SilentTransport> camera, QVariant value)
{
    // The lambda holds a share of the camera, so the transport lives as long as the request is
    // stuck. The value comes back only after request() returns, so a reply carrying it proves that
    // the camera answered.
    return [camera = std::move(camera), value] {
        QByteArray data(1, '\0');
        camera->request(0, 0, 0, 0, data);
        return value;
    };
}

class RequestQueue : public ::testing::Test {
protected:
    // The scale is global, so a shrunken one would otherwise carry over into the tests that
    // follow.
    void TearDown() override { Timing::setScale(1.0); }

    std::shared_ptr<SilentTransport> silent = std::make_shared<SilentTransport>();
    QObject context;
    QList<Reply> replies;
    USBRequestQueue::Done record = [this](const Reply& reply) { replies << reply; };
};

TEST_F(RequestQueue, RunsRequestsInOrderOnItsOwnThreadAndAnswersOnTheMainThread)
{
    USBRequestQueue queue(QStringLiteral("DC-Desk"));
    QStringList threads;  // written by the requests, read once they have answered
    bool answersOnMain = true;
    // The middle request throws; values 0 and 2 around it show both the order and that a failure
    // does not stop the queue.
    for (int i = 0; i < 3; ++i)
        queue.submit(
            &context,
            [i, &threads] {
                threads << QThread::currentThread()->objectName();
                if (i == 1)
                    throw DeviceError::RequestError(QStringLiteral("getCommand error: -32"));
                return QVariant(i);
            },
            [&](const Reply& reply) {
                answersOnMain = answersOnMain && isMainThread();
                replies << reply;
            });
    EXPECT_TRUE(replies.isEmpty());  // never before submit() returns
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return queue.outstanding() == 0; }));

    ASSERT_EQ(replies.size(), 3);
    EXPECT_EQ(replies[0].value, QVariant(0));
    EXPECT_TRUE(replies[0].answered());
    EXPECT_EQ(replies[1].error, QStringLiteral("getCommand error: -32"));  // a device error is an answer too
    EXPECT_FALSE(replies[1].timedOut);
    EXPECT_EQ(replies[2].value, QVariant(2));
    EXPECT_TRUE(answersOnMain);
    EXPECT_EQ(threads, QStringList(3, QStringLiteral("USBControlQueue")));
}

TEST_F(RequestQueue, ARequestThatNeverAnswersFailsInTimeAndNothingWaitsBehindIt)
{
    Timing::setScale(0.05);
    USBRequestQueue queue(QStringLiteral("DC-Silent"));
    // Atomic because the request would set it on the queue's thread while the test reads it on the
    // main thread.
    std::atomic<bool> behindRan = false;
    queue.submit(&context, askingTransport(silent, QStringLiteral("late")), record);
    queue.submit(&context, [&behindRan] { behindRan = true; return QVariant(); }, record);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return replies.size() == 2; }));
    // The second request times out with the same message although it never ran.
    for (const Reply& reply : replies) {
        EXPECT_TRUE(reply.timedOut);
        EXPECT_EQ(reply.error, USBRequestQueue::noAnswerMessage(QStringLiteral("DC-Silent")));
    }
    EXPECT_TRUE(queue.isSilent());

    // While the camera is silent a new request fails at once and never reaches it.
    queue.submit(&context, askingTransport(silent, QStringLiteral("new")), record);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return replies.size() == 3; }));
    EXPECT_TRUE(replies[2].timedOut);
    EXPECT_EQ(silent->asked(), 1);
    EXPECT_FALSE(behindRan);

    // Once the stuck request returns, its late reply is dropped and the camera is asked again.
    silent->answerAgain();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !queue.isSilent(); }));
    queue.submit(&context, askingTransport(silent, QStringLiteral("again")), record);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return replies.size() == 4; }));
    EXPECT_EQ(replies[3].value, QVariant(QStringLiteral("again")));
    // The condition never holds, so this waits out 50 ms; a fifth reply would be the late one that
    // should have been dropped.
    TestEnvironment::waitFor([] { return false; }, 50);
    EXPECT_EQ(replies.size(), 4);
}

// Notes the thread that releases the last hold on it.
struct ReleaseProbe {
    explicit ReleaseProbe(std::atomic<int>* releasedOnMain) : releasedOnMain(releasedOnMain) {}
    // Stores 1 for the main thread and 0 for another; -1, set by the test, means not released yet.
    ~ReleaseProbe() { *releasedOnMain = isMainThread() ? 1 : 0; }
    std::atomic<int>* releasedOnMain;
};

TEST_F(RequestQueue, GoingAwayDoesNotWaitForAStuckRequestAndDropsItsReply)
{
    std::atomic<int> releasedOnMain = -1;
    auto probe = std::make_shared<ReleaseProbe>(&releasedOnMain);
    {
        USBRequestQueue queue(QStringLiteral("DC-Gone"));
        queue.submit(&context,
                     [camera = silent, probe = std::move(probe)] {
                         QByteArray data(1, '\0');
                         camera->request(0, 0, 0, 0, data);
                         return QVariant();
                     },
                     record);
        queue.submit(&context, [] { return QVariant(); }, record);
        // The request must be inside the transport before the queue is destroyed, or nothing would
        // be stuck.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return silent->asked() == 1; }));
    }
    EXPECT_EQ(releasedOnMain, -1);  // the stuck request still holds what it touches
    silent->answerAgain();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return releasedOnMain != -1; }));
    EXPECT_EQ(releasedOnMain, 1);
    EXPECT_TRUE(replies.isEmpty());
}

TEST_F(RequestQueue, AnAnswerForAContextThatWentAwayIsDropped)
{
    USBRequestQueue queue(QStringLiteral("DC-Desk"));
    std::atomic<bool> ran = false;
    {
        // Destroyed at the end of this block. The main thread is busy until then, so the reply
        // cannot be delivered while the context still exists.
        QObject gone;
        queue.submit(&gone, [&ran] { ran = true; return QVariant(1); }, record);
    }
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return queue.outstanding() == 0; }));
    EXPECT_TRUE(ran);  // the request itself still reaches the camera
    EXPECT_TRUE(replies.isEmpty());
}

}  // namespace
