/*
 * Exercises the services the whole program shares: folder paths, stored preferences,
 * notifications, hand-offs to the main thread, worker queues, interval scaling, installation
 * settings and the network guard. Some of these are process-wide instances or global values that
 * outlast a single test, so tests that need a fresh instance reset it first, and the one that
 * changes the time scale puts it back. Settings files are created below the test home. Work handed
 * over from another thread arrives only when the main thread turns its event loop, so those tests
 * go through waitFor or processEvents before they judge the outcome.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "core/InstallSettings.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Paths.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "core/WorkerQueue.h"
#include "support/TestEnvironment.h"

TEST(Paths, LieBelowTheTestHome)
{
    const QString home = TestEnvironment::home();
    EXPECT_EQ(Paths::home(), home);
    // Only the prefix is compared, so the test holds whatever subfolder names Paths picks.
    EXPECT_TRUE(Paths::documents().startsWith(home));
    EXPECT_TRUE(Paths::configDir().startsWith(home));
    EXPECT_TRUE(Paths::dataDir().startsWith(home));
}

TEST(Preferences, AbsentKeysReadAsEmptyValues)
{
    // This drops the instance, not its file: the next test reads values back after the same call.
    // The keys below are therefore absent only while nothing has stored them under this home.
    Preferences::resetShared();
    auto& p = Preferences::shared();
    EXPECT_FALSE(p.boolForKey("isSecondLaunch"));
    EXPECT_EQ(p.integerForKey("LoginType"), 0);
    EXPECT_EQ(p.doubleForKey("CountdownerCustomTime"), 0.0);
    // isNull is stricter than isEmpty: an empty but non-null string would fail here, so a caller
    // can tell that the key is absent.
    EXPECT_TRUE(p.stringForKey("loggingFileName").isNull());
    EXPECT_TRUE(p.arrayForKey("toolbarItems").isEmpty());
    EXPECT_TRUE(p.dictionaryForKey("lastLoginAccountStatusForDefaultDrive").isEmpty());
    EXPECT_FALSE(p.contains("MicStatus"));
}

TEST(Preferences, TypedValuesSurviveReopening)
{
    Preferences::resetShared();
    Preferences::shared().setValue("isSecondLaunch", true);
    Preferences::shared().setValue("LoginType", 4);
    Preferences::shared().setValue("CountdownerCustomTime", 90.5);
    // Stored as text on purpose; the integer read after reopening must turn "1" into 1.
    Preferences::shared().setValue("MicStatus", "1");
    Preferences::shared().setValue("toolbarItems", QVariantList{"A", "B"});
    Preferences::shared().setValue("lastLoginAccountStatusForDefaultDrive",
                                   QVariantMap{{"AccountName", "Google"}, {"DefaultDrive", "G Drive"}});
    // Without this the reads below could be answered from memory and would prove nothing about the
    // file.
    Preferences::resetShared();
    auto& p = Preferences::shared();
    EXPECT_TRUE(p.boolForKey("isSecondLaunch"));
    EXPECT_EQ(p.integerForKey("LoginType"), 4);
    EXPECT_DOUBLE_EQ(p.doubleForKey("CountdownerCustomTime"), 90.5);
    EXPECT_EQ(p.integerForKey("MicStatus"), 1);
    EXPECT_EQ(p.arrayForKey("toolbarItems"), (QVariantList{"A", "B"}));
    EXPECT_EQ(p.dictionaryForKey("lastLoginAccountStatusForDefaultDrive").value("AccountName").toString(), "Google");
    // After removal the integer reads as 0 again, the same as a key that was never stored.
    p.removeObjectForKey("LoginType");
    EXPECT_EQ(p.integerForKey("LoginType"), 0);
}

TEST(Preferences, StoringTheSameValueAgainLeavesTheFileAloneAndAChangeStillLands)
{
    Preferences::resetShared();
    auto& p = Preferences::shared();
    p.setValue("toolbarItems", QVariantList{"A", QVariantMap{{"name", "B"}}});
    p.setValue("LoginType", 4);
    // Each write replaces the file with a new one; a file left alone keeps its modification time to the nanosecond.
    auto fileId = [&] {
        // Zeroed first, so that a failed stat yields 0 rather than leftover bytes.
        struct stat info {};
        ::stat(QFile::encodeName(p.filePath()).constData(), &info);
        // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The cast comes
        // before the multiplication, which is thus done in 64 bits.
        return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    };
    // The first two values must be on disk before the time is taken, or their own late write would
    // look like a rewrite.
    p.flush();
    const qint64 before = fileId();
    // The list and its nested map are built anew, so they match the stored ones by content only;
    // the comparison has to look inside nested values.
    p.setValue("toolbarItems", QVariantList{"A", QVariantMap{{"name", "B"}}});
    p.setValue("LoginType", 4);
    p.flush();
    EXPECT_EQ(fileId(), before);
    // The writer lands a change by itself.
    p.setValue("LoginType", 2);
    // No flush here, so that the background writer alone has to bring the change to disk within
    // ten seconds.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return fileId() != before; }, 10000));
    // Reopening shows that the rewritten file holds the changed number and still holds the list
    // that was not touched.
    Preferences::resetShared();
    EXPECT_EQ(Preferences::shared().integerForKey("LoginType"), 2);
    EXPECT_EQ(Preferences::shared().arrayForKey("toolbarItems").size(), 2);
}

namespace {
// Returns the raw bytes of a file. A file that cannot be opened gives an empty array, the same as
// an empty file.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// Callers never wait for the disk: a change is answered from memory at once and reaches the file only when the
// writer runs, a burst of changes in one write; what is unwritten when the instance goes is written then, and a
// write that runs after that finds nothing left to do.
TEST(Preferences, ChangesReachTheFileOnlyThroughTheWriterOrAsTheyGo)
{
    const QString path = QDir(TestEnvironment::home()).filePath("held.conf");
    {
        // The inner scope matters: QSettings writes its values out when it is destroyed, so the
        // file is complete before it is read below.
        QSettings seed(path, QSettings::IniFormat);
        seed.setValue("MicStatus", "1");
        seed.setValue("LoginType", 1);
    }
    const QByteArray seeded = fileText(path);
    // Declared outside the scope of the Preferences object, so that a queued write can still be
    // called after that object is gone.
    std::vector<std::function<void()>> writes;
    {
        // This writer only collects the writes; none runs until the test calls it, which makes the
        // moment of each write exact.
        Preferences p(path, [&writes](std::function<void()> write) { writes.push_back(std::move(write)); });
        // Four changes before any write has run: LoginType goes to 2 and then 3, isSecondLaunch is
        // added and MicStatus removed. They share a single queued write, which stores the state at
        // the time it runs, hence LoginType=3.
        p.setValue("LoginType", 2);
        p.setValue("isSecondLaunch", true);
        p.removeObjectForKey("MicStatus");
        p.setValue("LoginType", 3);
        // Even an explicit synchronize leaves the disk alone; the file is compared with its seeded
        // bytes a few lines down.
        p.synchronize();
        EXPECT_EQ(p.integerForKey("LoginType"), 3);
        EXPECT_TRUE(p.boolForKey("isSecondLaunch"));
        EXPECT_FALSE(p.contains("MicStatus"));
        EXPECT_EQ(fileText(path), seeded);
        // Must be an ASSERT, since front() on an empty vector is undefined.
        ASSERT_EQ(writes.size(), 1u);

        // Run on another thread, as a writer may be; the join makes sure the file is finished
        // before it is read.
        std::thread writer(writes.front());
        writer.join();
        const QByteArray written = fileText(path);
        EXPECT_TRUE(written.contains("LoginType=3\n")) << written.constData();
        EXPECT_TRUE(written.contains("isSecondLaunch=true\n")) << written.constData();
        EXPECT_FALSE(written.contains("MicStatus")) << written.constData();

        // The first write has already run, so this change cannot ride along with it and has to
        // queue a second one.
        p.setValue("LoginType", 4);
        ASSERT_EQ(writes.size(), 2u);
    }
    // The second write was never called, so this value can only have been written as the object
    // was destroyed.
    EXPECT_TRUE(fileText(path).contains("LoginType=4\n"));
    const QByteArray atClose = fileText(path);
    // Calling the leftover write must neither touch the destroyed object nor alter the file.
    writes.back()();
    EXPECT_EQ(fileText(path), atClose);
    Preferences reopened(path);
    EXPECT_EQ(reopened.integerForKey("LoginType"), 4);
    EXPECT_FALSE(reopened.contains("MicStatus"));
}

// A change made just before the application quits, whose write had not run, is in the file after the process ends.
TEST(Preferences, AChangeMadeJustBeforeQuittingIsOnDiskAfter)
{
    const QString path = QDir(TestEnvironment::home()).filePath("quit.conf");
    QProcess child;
    // What happens at process exit can only be seen from outside, so a separate program makes the
    // change and quits. It gets the file's path as its one argument.
    child.start(QStringLiteral(PREFERENCES_EXIT_CHILD), {path});
    // False both when the child cannot be started and when it still runs after a minute.
    ASSERT_TRUE(child.waitForFinished(60000));
    // Checked apart from the exit code, which means nothing after a crash.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();
    EXPECT_TRUE(fileText(path).contains("lastLesson=Fractions\n")) << fileText(path).constData();
}

TEST(Preferences, PeerTextInKeysCannotReachOtherKeys)
{
    Preferences::resetShared();
    auto& p = Preferences::shared();
    p.setValue("isLoggingEnabled", false);
    // QSettings takes a slash in a key as a group separator, so a key with slashes and dots could
    // land in another group or on another key unless it is escaped.
    p.setValue("../isLoggingEnabled/Resolution", "1080P");
    p.setValue("a\\b/c%2F", 7);
    EXPECT_FALSE(p.boolForKey("isLoggingEnabled"));
    EXPECT_EQ(p.stringForKey("../isLoggingEnabled/Resolution"), "1080P");
    EXPECT_EQ(p.integerForKey("a\\b/c%2F"), 7);
    // This is the previous key with its %2F decoded to a slash. The two must stay distinct, so a
    // percent sign already in a key has to be escaped as well.
    EXPECT_FALSE(p.contains("a\\b/c/"));
}

TEST(NotificationCenter, DeliversToObserversOfTheNameUntilTheirContextDies)
{
    NotificationCenter::resetShared();
    auto& hub = NotificationCenter::shared();
    // The observer below captures these by reference, so they are declared outside the scope that
    // ends its context.
    int count = 0;
    Notification last;
    {
        QObject context;
        hub.addObserver("tCPConnectionDone", &context, [&](const Notification& n) {
            ++count;
            last = n;
        });
        hub.post("tCPConnectionDone", QString("127.0.0.2"), {{"k", 1}});
        hub.post("otherName");
        // No event loop has turned since the post: on the observer's own thread, delivery happens
        // inside post. The other name added nothing to the count.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(last.object.toString(), "127.0.0.2");
        EXPECT_EQ(last.userInfo.value("k").toInt(), 1);
    }
    hub.post("tCPConnectionDone");
    EXPECT_EQ(count, 1);
    // The entry itself is gone, not merely skipped when posting.
    EXPECT_EQ(hub.observerCount("tCPConnectionDone"), 0);
}

TEST(NotificationCenter, RemoveByTokenAndByContext)
{
    auto& hub = NotificationCenter::shared();
    QObject context;
    int a = 0, b = 0;
    const int token = hub.addObserver("A", &context, [&](const Notification&) { ++a; });
    hub.addObserver("B", &context, [&](const Notification&) { ++b; });
    // Removing by token takes out one registration only; the observer of B has the same context
    // and still gets its post.
    hub.removeObserver(token);
    hub.post("A");
    hub.post("B");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // The context is still alive here, so this tests the explicit removal and not the clean-up on
    // destruction.
    hub.removeObserver(&context);
    hub.post("B");
    EXPECT_EQ(b, 1);
}

TEST(NotificationCenter, PostFromWorkerThreadArrivesOnObserverThread)
{
    auto& hub = NotificationCenter::shared();
    QObject context;
    QThread* seenOn = nullptr;
    hub.addObserver("fromWorker", &context, [&](const Notification&) { seenOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([&] { hub.post("fromWorker"); }));
    worker->start();
    // This blocks the main thread, so post must return without waiting for the observer; otherwise
    // the two threads would wait for each other.
    worker->wait();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return seenOn != nullptr; }));
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
}

TEST(MainThread, OnMainRunsLaterOnTheMainThread)
{
    bool ran = false;
    QThread* seenOn = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        onMain([&] {
            ran = true;
            seenOn = QThread::currentThread();
        });
    }));
    worker->start();
    worker->wait();
    // The worker has finished, but the main thread has not turned its event loop since, so the
    // work is still queued.
    EXPECT_FALSE(ran);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return ran; }));
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(isMainThread());
}

TEST(MainThread, WorkForADestroyedContextIsDropped)
{
    bool ran = false;
    auto* context = new QObject;
    // Deferred even though the caller is already on the main thread; run at once, it would set ran
    // before the context is deleted.
    onMain(context, [&] { ran = true; });
    delete context;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(MainThread, HandOffsLeftAtTheEndAreFreedWithoutRunning)
{
    // An object with a posted event of its own, held only by a waiting hand-off: freeing the hand-off destroys it.
    bool ran = false;
    bool destroyed = false;
    auto holder = std::make_shared<QObject>();
    QObject::connect(holder.get(), &QObject::destroyed, [&] { destroyed = true; });
    // Destroying a QObject also removes the events posted to it, so freeing this one reaches into
    // the event queue while the hand-offs are being dropped.
    QCoreApplication::postEvent(holder.get(), new QEvent(QEvent::User));
    onMain([&ran, holder] { ran = true; });
    // From here the copy inside the waiting hand-off is the last owner, so destroyed can become
    // true only when that hand-off is freed.
    holder.reset();
    dropPendingHandOffs();
    EXPECT_TRUE(destroyed);
    // Turning the loop once more shows that nothing was left behind to run late.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

// Objects whose threads must stop before the application object goes are freed with the waiting hand-offs, the
// newest first; one already gone is skipped.
TEST(MainThread, ObjectsEndedBeforeTheApplicationAreFreedNewestFirst)
{
    QStringList freed;
    auto* first = new QObject;
    auto* gone = new QObject;
    auto* last = new QObject;
    QObject::connect(first, &QObject::destroyed, [&] { freed << QStringLiteral("first"); });
    QObject::connect(last, &QObject::destroyed, [&] { freed << QStringLiteral("last"); });
    // The test never deletes first and last itself; registering them leaves that to
    // dropPendingHandOffs.
    endBeforeApplication(first);
    endBeforeApplication(gone);
    endBeforeApplication(last);
    delete gone;
    dropPendingHandOffs();
    EXPECT_EQ(freed, (QStringList{QStringLiteral("last"), QStringLiteral("first")}));
}

TEST(WorkerQueue, AQueueOfOneThreadRunsWorkInTheOrderHandedOnItsNamedThread)
{
    static QThreadPool* queue = newWorkerQueue(QStringLiteral("OrderQueue"), 1);
    std::mutex lock;
    std::vector<int> order;
    QStringList threadNames;
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value because the loop changes it before the work runs.
        runOn(*queue, [&, i] {
            std::lock_guard guard(lock);
            order.push_back(i);
            threadNames.append(QThread::currentThread()->objectName());
        });
    }
    // Needed before the lists are read without the lock, and before the locals captured by
    // reference go out of scope.
    queue->waitForDone();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(threadNames, QStringList(5, QStringLiteral("OrderQueue")));
}

TEST(WorkerQueue, AWorkerThreadIsNamedAndOverOnceJoined)
{
    QString name;
    const std::unique_ptr<QThread> thread = newWorkerThread(QStringLiteral("JoinedThread"), [&name] {
        name = QThread::currentThread()->objectName();
    });
    thread->start();
    // Only after the join may name be read here, since the worker writes it without a lock.
    joinWorkerThread(*thread);
    EXPECT_TRUE(thread->isFinished());
    EXPECT_EQ(name, QStringLiteral("JoinedThread"));
}

TEST(Timing, ScalesEveryInterval)
{
    Timing::setScale(1.0);
    EXPECT_EQ(Timing::ms(0.5), 500);
    EXPECT_EQ(Timing::ms(15), 15000);
    // At this scale 15 s becomes 15000 × 0.01 = 150 ms. 0.016 s would be 0.16 ms and is raised to
    // 1, so that a short wait does not turn into none, while a true zero stays 0.
    Timing::setScale(0.01);
    EXPECT_EQ(Timing::ms(15), 150);
    EXPECT_EQ(Timing::ms(0.016), 1);
    EXPECT_EQ(Timing::ms(0), 0);
    // The scale is global, so leaving it at 0.01 would shorten intervals in later tests.
    Timing::setScale(1.0);
}

TEST(InstallSettings, FileValuesDefaultsAndOverrides)
{
    const QString file = QDir(TestEnvironment::home()).filePath("installation.ini");
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue("camera/commandPort", 19527);
    }
    InstallSettings settings(file);
    // The second argument is the default, used only when neither an override nor the file has the
    // key, as with the feed address below.
    EXPECT_EQ(settings.integer("camera/commandPort", 9527), 19527);
    EXPECT_EQ(settings.string("update/feedUrl", "x"), "x");
    settings.set("camera/commandPort", 2000);
    EXPECT_EQ(settings.integer("camera/commandPort", 9527), 2000);
    // Without the override the value falls back to the file's 19527, not to the default 9527.
    settings.clearOverrides();
    EXPECT_EQ(settings.integer("camera/commandPort", 9527), 19527);
}

// Values pasted into the file as they are: commas in an unquoted value make it a list in the INI format, and a
// text setting takes it whole again (an Argon2 hash, a comma-separated address list). The README's recipe appends
// a section of its own, which reads the same whatever the file held before.
TEST(InstallSettings, TextValuesWithCommasReadWhole)
{
    const QString hash = QStringLiteral("$argon2id$v=19$m=65536,t=3,p=4$c2FsdHNhbHRzYWx0$K7d3X0yZ1Jm0nL4oP9qR2s");
    // ASSERT_TRUE returns from the function it stands in, which must return void. A failure here
    // therefore leaves only the lambda, and the test goes on.
    const auto write = [](const QString& path, const QString& text) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    };
    const QString pasted = QDir(TestEnvironment::home()).filePath("pasted.ini");
    // There is no section header here; the group is written as part of each key.
    write(pasted, "accounts/defaultAdministratorPasswordHash=" + hash + "\n"
                  "provisioning/candidateAddresses=192.168.1.1, 10.0.0.1\n");
    InstallSettings fromPaste(pasted);
    EXPECT_EQ(fromPaste.string("accounts/defaultAdministratorPasswordHash"), hash);
    // The space after the comma is lost: the value is split into a list and joined again with bare
    // commas. The hash has no such spaces and comes back character for character.
    EXPECT_EQ(fromPaste.string("provisioning/candidateAddresses"), "192.168.1.1,10.0.0.1");

    const QString recipe = QDir(TestEnvironment::home()).filePath("recipe.ini");
    // The accounts section appears twice; keys from both must be found. The quotes keep the hash
    // from being split at its commas.
    write(recipe, "[accounts]\nhelpURL=https://example.org/manual.pdf\n[camera]\ncommandPort=19527\n"
                  "[accounts]\ndefaultAdministratorPasswordHash=\"" + hash + "\"\n");
    InstallSettings fromRecipe(recipe);
    EXPECT_EQ(fromRecipe.string("accounts/defaultAdministratorPasswordHash"), hash);
    EXPECT_EQ(fromRecipe.string("accounts/helpURL"), "https://example.org/manual.pdf");
    EXPECT_EQ(fromRecipe.integer("camera/commandPort"), 19527);
}

#include "core/NetworkGuard.h"

TEST(NetworkGuard, TestRunsKeepTrafficOnThisMachine)
{
    // The cases below hold only in this mode, so the test stops here if the run was not set up for
    // it.
    ASSERT_TRUE(NetworkGuard::loopbackOnly());
    struct Case { const char* host; bool allowed; };
    // The allowed ones are loopback addresses of both IP versions and the name localhost. Private
    // network addresses, a multicast address and an outside host name are refused.
    for (const Case& c : {Case{"127.0.0.2", true}, Case{"::1", true}, Case{"localhost", true},
                          Case{"192.168.1.10", false}, Case{"239.255.255.250", false}, Case{"10.0.0.1", false},
                          Case{"www.googleapis.com", false}}) {
        EXPECT_EQ(NetworkGuard::allows(QString(c.host)), c.allowed) << c.host;
    }
}
