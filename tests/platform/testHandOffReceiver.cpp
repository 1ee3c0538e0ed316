#include "platform/HandOffReceiver.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

// Work handed from the main thread to a receiver living on a thread of its own runs there, in the order handed; the
// application's own receiver lives on the main thread.
TEST(HandOffReceiver, RunsWorkOnItsOwnThreadInTheOrderHanded)
{
    ASSERT_NE(HandOffReceiver::mainThread(), nullptr);
    EXPECT_EQ(HandOffReceiver::mainThread()->thread(), QCoreApplication::instance()->thread());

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
