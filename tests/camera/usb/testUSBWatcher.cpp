/*
 * Checks that USBWatcher turns what a device monitor hands it into calls on its delegate. Harness
 * queues events in FakeMonitor and signals its descriptor; the watcher takes them through
 * receive(), and Screen records the resulting calls. The watcher owns the monitor, so the test
 * shares the queue and the count of taken events with it. Posted events need a running event loop
 * and are awaited with TestEnvironment::waitFor, while devices attached from the start are
 * reported inside the constructor.
 */
#include "camera/usb/USBWatcher.h"
#include "camera/usb/USBWatcherDelegate.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using Action = VideoDeviceMonitor::Event::Action;

// Events the test queues; the descriptor is readable while any wait, as a netlink socket is.
class FakeMonitor : public VideoDeviceMonitor {
public:
    FakeMonitor() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~FakeMonitor() override { ::close(m_fd); }

    bool isListening() const override { return true; }
    int socketDescriptor() const override { return m_fd; }
    std::vector<WatchedDevice> existingDevices() override { return attached; }
    std::optional<Event> receive() override
    {
        if (events->empty()) {
            // The counter is drained when the queue is empty, not per event. Reading an eventfd
            // resets it to zero, so after three posts a read at the first event would leave two
            // events queued behind a descriptor that no longer signals.
            quint64 count = 0;
            [[maybe_unused]] auto ignored = ::read(m_fd, &count, sizeof count);
            return std::nullopt;
        }
        Event event = events->front();
        events->pop_front();
        ++*taken;
        return event;
    }

    // Shared with the test, which keeps them after the watcher took ownership of the monitor.
    std::shared_ptr<std::deque<Event>> events = std::make_shared<std::deque<Event>>();
    std::shared_ptr<int> taken = std::make_shared<int>(0);
    std::vector<WatchedDevice> attached;

    void post(const Event& event, int fd)
    {
        // Queued before the descriptor is signalled, so a wake-up finds the event in place.
        events->push_back(event);
        const quint64 one = 1;
        [[maybe_unused]] auto ignored = ::write(fd, &one, sizeof one);
    }

private:
    int m_fd;
};

struct Report {
    Action action;
    WatchedDevice device;
    bool onMainThread;
};

class Screen : public USBWatcherDelegate {
public:
    void deviceAdded(const WatchedDevice& device) override { record(Action::Added, device); }
    void deviceRemoved(const WatchedDevice& device) override { record(Action::Removed, device); }
    void record(Action action, const WatchedDevice& device)
    {
        reports.push_back({action, device, QThread::currentThread() == QCoreApplication::instance()->thread()});
    }
    std::vector<Report> reports;
};

WatchedDevice camera(int node, quint16 productId = 0x1004)
{
    return WatchedDevice{QStringLiteral("/sys/devices/usb1/video4linux/video%1").arg(node),
                         QStringLiteral("/dev/video%1").arg(node), QStringLiteral("QorxView DC-Test"), 0x0D8A,
                         productId};
}

struct Harness {
    Harness(std::vector<WatchedDevice> attached = {})
    {
        auto monitor = std::make_unique<FakeMonitor>();
        monitor->attached = std::move(attached);
        // Usable until the watcher is destroyed, since the monitor moves into it below. What the
        // test needs from the monitor is fetched before that move.
        fake = monitor.get();
        events = monitor->events;
        taken = monitor->taken;
        fd = monitor->socketDescriptor();
        watcher = std::make_unique<USBWatcher>(std::move(monitor), &screen);
    }
    void post(Action action, const WatchedDevice& device) { fake->post({action, device}, fd); }

    // Declared before the watcher and so destroyed after it, which keeps the delegate pointer
    // valid for the watcher's whole life.
    Screen screen;
    FakeMonitor* fake = nullptr;
    std::shared_ptr<std::deque<VideoDeviceMonitor::Event>> events;
    std::shared_ptr<int> taken;
    int fd = -1;
    std::unique_ptr<USBWatcher> watcher;
};

TEST(USBWatcher, ReportsAttachedDevicesWhileItIsMade)
{
    Harness h({camera(0), camera(2, 0x0817)});
    ASSERT_EQ(h.screen.reports.size(), 2u);
    EXPECT_EQ(h.screen.reports[0].action, Action::Added);
    EXPECT_EQ(h.screen.reports[0].device, camera(0));
    EXPECT_EQ(h.screen.reports[1].device, camera(2, 0x0817));
    EXPECT_TRUE(h.watcher->isWatching());
}

TEST(USBWatcher, ArrivalsAndRemovalsReachTheScreenOnTheMainThreadInOrder)
{
    Harness h;
    h.post(Action::Added, camera(4));
    h.post(Action::Removed, camera(4));
    h.post(Action::Added, camera(6));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return h.screen.reports.size() == 3; }));
    EXPECT_EQ(h.screen.reports[0].action, Action::Added);
    EXPECT_EQ(h.screen.reports[1].action, Action::Removed);
    EXPECT_EQ(h.screen.reports[1].device, camera(4));
    EXPECT_EQ(h.screen.reports[2].device, camera(6));
    for (const Report& report : h.screen.reports)
        EXPECT_TRUE(report.onMainThread);
}

TEST(USBWatcher, KeepsTakingEventsWithoutADelegateSoLaterOnesStillArrive)
{
    Harness h;
    h.watcher->setDelegate(nullptr);
    h.post(Action::Added, camera(4));
    h.post(Action::Removed, camera(4));
    // Without a delegate no report can be awaited, so the count of taken events shows the
    // progress.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return *h.taken == 2; }));
    EXPECT_TRUE(h.events->empty());

    h.watcher->setDelegate(&h.screen);
    h.post(Action::Added, camera(8));
    // A size of exactly one shows that the two events taken without a delegate were dropped, not
    // held back for the next one.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return h.screen.reports.size() == 1; }));
    EXPECT_EQ(h.screen.reports[0].device, camera(8));
}

TEST(USBWatcher, StopsWatchingWhenDestroyed)
{
    Harness h;
    auto events = h.events;
    // Destroying the watcher destroys the monitor, which closes its own descriptor. The duplicate
    // keeps the eventfd alive, so the write below still has a target.
    const int fd = ::dup(h.fd);
    h.watcher.reset();
    const quint64 one = 1;
    [[maybe_unused]] auto ignored = ::write(fd, &one, sizeof one);
    // The predicate never holds, so the wait runs out and gives a stray notification time to show
    // up.
    TestEnvironment::waitFor([] { return false; }, 100);
    EXPECT_TRUE(h.screen.reports.empty());
    ::close(fd);
}

TEST(USBWatcher, TheUdevMonitorListsThisMachinesCaptureNodes)
{
    Screen screen;
    USBWatcher watcher(&screen);
    // Each reported node exists; a machine without cameras reports none.
    for (const Report& report : screen.reports) {
        EXPECT_EQ(report.action, Action::Added);
        EXPECT_TRUE(QFile::exists(report.device.devicePath)) << report.device.devicePath.toStdString();
    }
    // Device nodes are listed only with QDir::System. Their number is an upper bound, as a node
    // that cannot capture may go unreported.
    const QStringList nodes = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    EXPECT_LE(screen.reports.size(), std::size_t(nodes.size()));
}

}  // namespace
