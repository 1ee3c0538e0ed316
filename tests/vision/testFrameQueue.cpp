/*
 * Tests the bounded queue between a producer and a consumer thread, and the frames it carries.
 * Blocking is shown by running the call that should wait in std::async and seeing its future time
 * out, after which the main thread makes the move that releases it. Frames are told apart by their
 * kind, which serves as a sequence number.
 */
#include "vision/FrameQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The array is gone once this returns, which works because the frame holds its own copy of the
// pixels.
EngineFrame frameOfKind(int kind)
{
    const std::uint8_t pixels[3] = {1, 2, 3};
    return EngineFrame::make(pixels, 1, 1, kind, false);
}

}

TEST(FrameQueue, APushIntoAFullQueueWaitsForThePop)
{
    for (const int capacity : {1, 2}) {
        FrameQueue queue(capacity);
        for (int i = 0; i < capacity; ++i)
            ASSERT_TRUE(queue.push(frameOfKind(i + 1)));
        auto blocked = std::async(std::launch::async, [&] { return queue.push(frameOfKind(9)); });
        EXPECT_EQ(blocked.wait_for(100ms), std::future_status::timeout) << "capacity " << capacity;
        // The pop has to come before blocked.get(), which would otherwise wait for good on a full
        // queue.
        EXPECT_EQ(queue.pop().kind, 1);
        EXPECT_TRUE(blocked.get());
        EXPECT_EQ(queue.size(), std::size_t(capacity));
    }
}

// Six frames pass through two places, so the order has to hold while the queue fills and drains.
TEST(FrameQueue, FramesComeOutInTheOrderTheyWentIn)
{
    FrameQueue queue(2);
    std::thread producer([&] {
        for (int kind = 1; kind <= 6; ++kind)
            queue.push(frameOfKind(kind));
    });
    for (int kind = 1; kind <= 6; ++kind)
        EXPECT_EQ(queue.pop().kind, kind);
    producer.join();
}

TEST(FrameQueue, APopOnAnEmptyQueueReturnsAsSoonAsAFrameArrives)
{
    FrameQueue queue(1);
    auto waiting = std::async(std::launch::async, [&] { return queue.pop(); });
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    queue.push(frameOfKind(3));
    EXPECT_EQ(waiting.get().kind, 3);
}

// When the worker has ended nothing drains the queue: a closed queue lets every waiting producer and consumer go.
TEST(FrameQueue, ClosingReleasesWaitersAndRefusesLaterPushes)
{
    FrameQueue full(1);
    full.push(frameOfKind(1));
    auto producer = std::async(std::launch::async, [&] { return full.push(frameOfKind(2)); });
    FrameQueue empty(1);
    auto consumer = std::async(std::launch::async, [&] { return empty.pop(); });
    // Gives both threads time to be waiting already when the queues close.
    std::this_thread::sleep_for(50ms);
    full.close();
    empty.close();
    EXPECT_FALSE(producer.get());
    EXPECT_FALSE(consumer.get().isValid());
    EXPECT_FALSE(full.push(frameOfKind(3)));
    EXPECT_EQ(full.pop().kind, 1); // what was queued can still be drained
}

TEST(EngineFrame, CopiesTheCallersPixelsAndIsValidOnlyWithAllThreeNumbers)
{
    std::vector<std::uint8_t> pixels(2 * 3 * 3, 7);
    const EngineFrame frame = EngineFrame::make(pixels.data(), 2, 3, 1, true);
    // Overwriting and then releasing the source shows that the frame doesn't refer to the caller's
    // memory: its 2 × 3 × 3 = 18 bytes are still 7.
    pixels.assign(pixels.size(), 0);
    pixels.clear();
    pixels.shrink_to_fit();
    EXPECT_EQ(frame.pixels, std::vector<std::uint8_t>(18, 7));

    // A zero in rows, cols or kind is enough to make a frame invalid. The 4 × 4 frame of kind 0
    // still carries its 48 bytes, so validity doesn't follow from having pixels.
    struct Case { int rows, cols, kind; bool valid; };
    for (const Case c : {Case{0, 0, 1, false}, Case{0, 4, 1, false}, Case{4, 0, 4, false}, Case{4, 4, 0, false},
                         Case{1, 1, 2, true}}) {
        const std::vector<std::uint8_t> source(std::size_t(c.rows * c.cols * 3), 1);
        const EngineFrame made = EngineFrame::make(source.data(), c.rows, c.cols, c.kind, false);
        EXPECT_EQ(made.isValid(), c.valid) << c.rows << "x" << c.cols << " kind " << c.kind;
        EXPECT_EQ(made.pixels.size(), source.size());
    }
}
