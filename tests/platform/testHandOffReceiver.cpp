#include "platform/HandOffPoint.h"
#include "platform/HandOffReceiver.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// Work handed from the main thread to a receiver living on a thread of its own runs there, in the order handed; the
// application's own receiver lives on the main thread.
TEST(HandOffReceiver, RunsWorkOnItsOwnThreadInTheOrderHanded)
{
    EXPECT_EQ(HandOffReceiver::mainThread().thread(), QCoreApplication::instance()->thread());

    QThread thread;
    HandOffReceiver receiver;
    receiver.moveToThread(&thread);
    thread.start();
    std::mutex lock;
    std::vector<int> order;
    std::vector<QThread*> seenOn;
    for (int i = 0; i < 3; ++i) {
        receiver.post([&, i] {
            std::lock_guard guard(lock);
            order.push_back(i);
            seenOn.push_back(QThread::currentThread());
        });
    }
    EXPECT_TRUE(TestEnvironment::waitFor([&] {
        std::lock_guard guard(lock);
        return order.size() == 3;
    }));
    thread.quit();
    thread.wait();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(seenOn, (std::vector<QThread*>(3, &thread)));
}

// Threads that keep handing work over while the receiver's owner ends it: each piece runs on the receiver or is
// refused, never handed to a freed receiver, and the point refuses everything once ended.
TEST(HandOffPoint, EndingWhileOtherThreadsHandWorkOverIsSafe)
{
    for (int round = 0; round < 50; ++round) {
        HandOffPoint point;
        point.install(std::make_unique<HandOffReceiver>());
        ASSERT_EQ(point.thread(), QThread::currentThread());
        std::atomic<bool> stop{false};
        std::atomic<int> refused{0};
        std::vector<std::thread> posters;
        for (int i = 0; i < 4; ++i) {
            posters.emplace_back([&] {
                while (!stop.load()) {
                    if (!point.post([] {}))
                        refused.fetch_add(1);
                }
            });
        }
        QCoreApplication::processEvents();
        point.end();
        EXPECT_EQ(point.thread(), nullptr);
        TestEnvironment::waitFor([&] { return refused.load() > 0; }, 5000);
        stop = true;
        for (auto& poster : posters)
            poster.join();
        EXPECT_GT(refused.load(), 0);
        EXPECT_FALSE(point.post([] {}));
    }
}
