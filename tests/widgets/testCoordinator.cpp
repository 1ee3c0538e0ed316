/*
 * Checks the shared coordinator that builds screens from registered factories, looked up by a pair
 * of names. A request may come from any thread; it is queued, the screen is made on the main
 * thread in a later turn of the event loop, and the caller's callback then receives it. Tests
 * therefore pump events before they look at a result. A screen can also be announced before it is
 * registered, in which case requests for it wait until it arrives or is given up.
 */
#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "widgets/Coordinator.h"

// Stand-ins for screens: the real ones live in higher libraries and register themselves the same way.
class MoveFileFolderController : public QWidget {
    Q_OBJECT
public:
    void setDelegate(QObject* d) { delegate = d; }
    QObject* delegate = nullptr;
    // The initialiser runs during construction, so this records the thread that ran the factory,
    // not the one that asked for the screen.
    QThread* madeOn = QThread::currentThread();
};

class EditFileFolderController : public MoveFileFolderController {
    Q_OBJECT
};

class WebSheet : public QWidget {
    Q_OBJECT
public:
    void setDelegate(QObject*) {}
    // Starts out non-empty so that an empty address later proves the coordinator assigned one,
    // rather than left the default.
    QUrl playerURL{QStringLiteral("https://unset")};
};

class Coordinator_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The coordinator is shared by the whole process, so registrations and waiting requests
        // from an earlier test must go before new ones are made.
        Coordinator::resetShared();
        auto& c = Coordinator::shared();
        c.registerScreen("MoveFileFolder", "MoveFileFolderController", [] { return new MoveFileFolderController; });
        c.registerScreen("EditFileFolder", "EditFileFolderController", [] { return new EditFileFolderController; });
        c.registerScreen("Main", "WebKitVC", [] { return new WebSheet; });
        // A form registered under the wrong type.
        c.registerScreen("Main", "HomeVC", [] { return new QWidget; });
    }
};

TEST_F(Coordinator_, SizesTheMoveAndEditSheetsFromTheParent)
{
    QWidget parent;
    parent.resize(1200, 800);
    MoveFileFolderController* move = nullptr;
    EditFileFolderController* edit = nullptr;
    // The callbacks write to locals by reference, so the test has to wait for both before it
    // returns.
    Coordinator::shared().instantiateMoveFileFolderController(&parent, [&](MoveFileFolderController* s) { move = s; });
    Coordinator::shared().instantiateEditFileFolderController(&parent, [&](EditFileFolderController* s) { edit = s; });
    EXPECT_EQ(move, nullptr) << "work is deferred to the next turn of the event loop";
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return move && edit; }));
    EXPECT_EQ(move->geometry(), QRect(0, 0, 1000, 500));
    EXPECT_EQ(edit->geometry(), QRect(0, 0, 600, 400));
    EXPECT_EQ(move->delegate, &parent);
    // The test received these sheets through its callbacks and disposes of them itself, while the
    // parent they were sized from is still alive.
    delete move;
    delete edit;
}

TEST_F(Coordinator_, ScreensAreMadeOnTheMainThreadWhoeverAsks)
{
    MoveFileFolderController* made = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        Coordinator::shared().instantiateMoveFileFolderController(nullptr, [&](MoveFileFolderController* s) { made = s; });
    }));
    worker->start();
    // This blocks the main thread until the worker ends. A request that waited for the main thread
    // to build the screen would deadlock here, so it must only queue the work.
    worker->wait();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return made != nullptr; }));
    EXPECT_EQ(made->madeOn, qApp->thread());
    delete made;
}

TEST_F(Coordinator_, WrongTypeOrMissingScreenCallsNothing)
{
    bool called = false;
    // The factory exists but yields a plain QWidget, which fails the cast to the requested type;
    // the next request names a screen that was never registered. Neither may reach its callback.
    Coordinator::shared().instantiate<MoveFileFolderController>("Main", "HomeVC", {}, [&](auto*) { called = true; });
    Coordinator::shared().instantiate<MoveFileFolderController>("Main", "Nowhere", {}, [&](auto*) { called = true; });
    // A callback that never comes can't be waited for, so a few turns of the loop give a wrong one
    // the chance to show up.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST_F(Coordinator_, WebPageWithTextThatIsNoUrlStillOpensWithEmptyAddress)
{
    QWidget presenter;
    presenter.resize(900, 700);
    presenter.show();
    Coordinator::shared().presentWebKitVC(&presenter, "not a url");
    WebSheet* sheet = nullptr;
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        // Presenting hands back no pointer, so the sheet is looked up among the presenter's
        // children until it appears.
        sheet = presenter.findChild<WebSheet*>();
        return sheet != nullptr;
    }));
    EXPECT_TRUE(sheet->playerURL.isEmpty());
    EXPECT_EQ(sheet->size(), QSize(900, 700));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
}

TEST_F(Coordinator_, AnExpectedScreenIsMadeOnceItArrivesAndDroppedWhenItWillNot)
{
    auto& c = Coordinator::shared();
    QWidget presenter;
    presenter.resize(900, 700);
    // Announcing a screen makes requests for it wait; a request for a name neither announced nor
    // registered is simply dropped, as the test above shows.
    c.expectScreen("Late", "Arriving");
    c.expectScreen("Late", "Missing");
    int made = 0;
    int configured = 0;
    c.present<MoveFileFolderController>(&presenter, "Late", "Arriving", [&](auto*) { ++configured; });
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // This caller gets a screen without a presenter to own it, so the callback schedules its
        // deletion.
        c.instantiate<MoveFileFolderController>("Late", "Arriving", {}, [&](auto* s) { ++configured, s->deleteLater(); });
    }));
    worker->start();
    worker->wait();
    bool missingCalled = false;
    c.instantiate<MoveFileFolderController>("Late", "Missing", {}, [&](auto*) { missingCalled = true; });
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(configured, 0) << "nothing is made before the screen arrives";

    c.registerScreen("Late", "Arriving", [&made] {
        ++made;
        return new MoveFileFolderController;
    });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return configured == 2; }));
    // Two requests were waiting, one from each thread, and each gets a screen of its own: the
    // factory runs twice rather than sharing one result.
    EXPECT_EQ(made, 2);
    EXPECT_NE(presenter.findChild<MoveFileFolderController*>(), nullptr);

    // Giving up on the screen discards the request still waiting for it, so registering that name
    // later does not bring the old callback back.
    c.screenWillNotArrive("Late", "Missing");
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(missingCalled);
    // A screen registered after all is made when asked.
    c.registerScreen("Late", "Missing", [] { return new MoveFileFolderController; });
    c.instantiate<MoveFileFolderController>("Late", "Missing", {}, [&](auto* s) { missingCalled = true, s->deleteLater(); });
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return missingCalled; }));
}

#include "testCoordinator.moc"
