/*
 * Tests the folder browser in which the user walks to a target folder and moves an item there,
 * locally or on the cloud drive. Each test records the item, opens the browser, walks with click()
 * and back(), then presses move or cancel. Grid reloads tell the helpers when a listing has
 * arrived, and a delegate notes which notifications had been posted when the browser asked to be
 * closed. That order is part of what is tested: a move announces its reload after closing, a
 * cancel before it.
 */
#include "FormFixture.h"

#include "core/Timing.h"
#include "files/MoveFileFolderController.h"
#include "files/MoveFileFolderControllerDelegate.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// Notes what the library views would see when the browser closes.
struct BrowserHost : QObject, MoveFileFolderControllerDelegate {
    int dismissed = 0;
    QStringList postsAtDismissal;
    // Borrowed from the fixture and read without a null check, so SetUp has to set it before any
    // browser can be dismissed.
    const QStringList* posted = nullptr;
    void dismissMoveFileFolderController() override
    {
        ++dismissed;
        // A copy is taken at this moment, so a test can later tell notifications posted before the
        // dismissal from those posted after it.
        postsAtDismissal = *posted;
    }
};
}

class MoveBrowser : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // Shortens the scaled delays for these tests. The setting is global, so TearDown puts it
        // back to 1.0 for the tests that follow.
        Timing::setScale(0.01);
        host.posted = &posted;
    }
    void TearDown() override
    {
        browser.reset();
        Timing::setScale(1.0);
        FormFixture::TearDown();
    }
    MoveFileFolderController& open()
    {
        browser = std::make_unique<MoveFileFolderController>(GlobalObjects::shared());
        browser->setDelegate(&host);
        browser->resize(800, 600);
        // Attached before show() so that reloads made while showing are counted and awaitListing()
        // can tell them from the listing itself.
        QSignalSpy shown(browser.get(), &MoveFileFolderController::gridReloaded);
        browser->show();
        awaitListing(shown);
        return *browser;
    }
    // Waits until the grid shows the listing just asked for: one reload after those the request made at once.
    void awaitListing(QSignalSpy& spy)
    {
        // The spy must already be watching when the request is made. If the request caused one
        // reload at once, the count starts at 1 and the wait ends at 2. A timeout is not reported
        // here; the caller's checks reveal it.
        const qsizetype immediate = spy.count();
        TestEnvironment::waitFor([&] { return spy.count() > immediate; }, 3000);
        settle(50);
    }
    QStringList cellNames() const
    {
        QStringList out;
        for (int i = 0; i < browser->moveFileFolderCollectionView->count(); ++i)
            out << browser->moveFileFolderCollectionView->item(i)->text();
        return out;
    }
    void click(const QString& name)
    {
        QListWidget* grid = browser->moveFileFolderCollectionView;
        const int row = int(cellNames().indexOf(name));
        // A missing name gives row -1. The assertion records the failure but leaves only this
        // helper, so the calling test goes on.
        ASSERT_GE(row, 0) << name.toStdString();
        QSignalSpy shown(browser.get(), &MoveFileFolderController::gridReloaded);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row)).center());
        awaitListing(shown);
    }
    void back()
    {
        QSignalSpy shown(browser.get(), &MoveFileFolderController::gridReloaded);
        QTest::mouseClick(browser->backbtn, Qt::LeftButton);
        awaitListing(shown);
    }

    // Declared before the browser, which keeps a pointer to it as its delegate, so that it is
    // destroyed after the browser.
    BrowserHost host;
    std::unique_ptr<MoveFileFolderController> browser;
};

TEST_F(MoveBrowser, OpensAtTheLibraryRootAndWalksFoldersAndBack)
{
    folder("A/Inner");
    file("A/photo.png");
    file("top.jpg");
    open();
    EXPECT_EQ(browser->headerTitle->text(), QStringLiteral("Velmo"));
    EXPECT_FALSE(browser->backBtnContainer->isVisible());
    QStringList names = cellNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"A", "top.jpg"}));

    // Choosing a file must neither change the title nor add to the path back. The handler is
    // called directly because click() would wait for a new listing.
    browser->didSelectedItem(int(cellNames().indexOf(QStringLiteral("top.jpg"))));
    EXPECT_EQ(browser->headerTitle->text(), QStringLiteral("Velmo"));
    EXPECT_TRUE(browser->nestedFolderPathBackupContainer.isEmpty());
    click(QStringLiteral("A"));
    EXPECT_EQ(browser->headerTitle->text(), QStringLiteral("A"));
    click(QStringLiteral("Inner"));
    EXPECT_EQ(browser->headerTitle->text(), QStringLiteral("Inner"));
    EXPECT_TRUE(browser->backBtnContainer->isVisible());
    // Two steps back undo the two folders entered, and the back button disappears at the root.
    back();
    back();
    EXPECT_EQ(browser->headerTitle->text(), QStringLiteral("Velmo"));
    EXPECT_FALSE(browser->backBtnContainer->isVisible());
    // One step more than there are folders to leave: the path has to stay at the root. The button
    // is hidden by now, so its handler is called directly.
    browser->backBtnAction();
    EXPECT_EQ(browser->localDriveFolderPath, QUrl::fromLocalFile(root));
}

TEST_F(MoveBrowser, ReSortsByNameTheWayFileBrowsersDoOnTheLibrarysNotification)
{
    // The names mix letter case and number length: a plain character sort would put "File10"
    // before "File1.png"'s neighbour "file2", whereas here case is ignored and 2 comes before 10.
    file("File10.png");
    file("file2.png");
    file("File1.png");
    open();
    NotificationCenter::shared().post(FileOperationNames::kSortOnAlphabetic);
    settle(50);
    EXPECT_EQ(cellNames(), (QStringList{"File1.png", "file2.png", "File10.png"}));
    // Showing the browser again leaves one observer, not two.
    browser->hide();
    browser->show();
    EXPECT_EQ(NotificationCenter::shared().observerCount(FileOperationNames::kSortOnAlphabetic), 1);
}

TEST_F(MoveBrowser, MoveHereMovesIntoTheFolderShownThenAnnouncesAfterClosing)
{
    const QString photo = file("A/photo.png");
    folder("B");
    favourite(photo);
    GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(photo);
    open();
    click(QStringLiteral("B"));
    QTest::mouseClick(browser->moveHereBtn, Qt::LeftButton);
    EXPECT_EQ(host.dismissed, 1);
    // At the moment of closing nothing had been announced yet; the reload arrives afterwards, and
    // exactly once.
    EXPECT_TRUE(host.postsAtDismissal.isEmpty());
    ASSERT_TRUE(waitForPost(FileOperationNames::kReload));
    settle(50);
    EXPECT_EQ(posted, QStringList{FileOperationNames::kReload});
    EXPECT_FALSE(GlobalObjects::shared().moveSelectedForRootFolder);
    EXPECT_TRUE(QFileInfo::exists(at("B/photo.png")));
    // The favourite row now belongs to the new path.
    EXPECT_EQ(rows(at("B/photo.png")).size(), 1);
}

TEST_F(MoveBrowser, MoveHereWhereTheItemAlreadyIsOrOntoATakenNameLeavesItInPlace)
{
    // The different contents stand for two separate files with one name, so moving the first into
    // B would collide with the second.
    const QString photo = file("A/photo.png", "mine");
    file("B/photo.png", "theirs");
    GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(photo);
    open();
    click(QStringLiteral("A"));
    browser->moveFileFolderBtnAction();
    ASSERT_TRUE(waitForPost(FileOperationNames::kReload));
    // The flag reports that the item stayed where it was. Moving it to its own folder is no error,
    // so no alert is shown.
    EXPECT_TRUE(GlobalObjects::shared().moveSelectedForRootFolder);
    EXPECT_TRUE(alerts.shown.isEmpty());

    posted.clear();
    // Cleared so that the second attempt has to set the flag itself, and back() returns to the
    // root, where B can be clicked.
    GlobalObjects::shared().moveSelectedForRootFolder = false;
    back();
    click(QStringLiteral("B"));
    alerts.script({0});
    browser->moveFileFolderBtnAction();
    ASSERT_TRUE(waitForPost(FileOperationNames::kReload));
    EXPECT_TRUE(GlobalObjects::shared().moveSelectedForRootFolder);
    settle(100);
    EXPECT_EQ(alertTitles(), QStringList{"Could not move"});
    EXPECT_TRUE(QFileInfo::exists(photo));
}

TEST_F(MoveBrowser, AFolderCannotBeMovedIntoItsOwnFolder)
{
    // The target lies inside the folder being moved, so the move cannot be carried out. The flag
    // must say that the item stayed, and the tree must still be whole.
    const QString trips = folder("Trips");
    folder("Trips/Day1");
    GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(trips);
    open();
    click(QStringLiteral("Trips"));
    click(QStringLiteral("Day1"));
    alerts.script({0});
    browser->moveFileFolderBtnAction();
    ASSERT_TRUE(waitForPost(FileOperationNames::kReload));
    EXPECT_TRUE(GlobalObjects::shared().moveSelectedForRootFolder);
    EXPECT_TRUE(QFileInfo(at("Trips/Day1")).isDir());
}

TEST_F(MoveBrowser, CancelAnnouncesBeforeClosingAndMovesNothing)
{
    const QString photo = file("A/photo.png");
    GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(photo);
    open();
    QTest::mouseClick(browser->cancelBtn, Qt::LeftButton);
    // The cancel notification is already there when the delegate is told to close, the opposite of
    // the order used for a move.
    EXPECT_EQ(host.postsAtDismissal, QStringList{FileOperationNames::kReloadForMoveCancelled});
    EXPECT_TRUE(QFileInfo::exists(photo));
}

TEST_F(MoveBrowser, GoogleDriveListsMediaAndFoldersAndMovesIntoTheFolderShown)
{
    GlobalObjects& objects = GlobalObjects::shared();
    objects.userSelectedDrive = QStringLiteral("G Drive");
    objects.googleDriveMoveFileFolderID = QStringLiteral("item");
    // The drive still lists the item under its old name; with these values set, the grid has to
    // show the new one, which is why "Old.png" is expected as "New.png".
    objects.googleDriveEditNameEnable = true;
    objects.googleDriveMoveFileFolderName = QStringLiteral("Old.png");
    objects.googleDriveEidtName = QStringLiteral("New.png");
    driveHost(true);
    // "doc.txt" has a thumbnail link but is no picture, and "nothumb.png" is a picture without a
    // link. Both are left out, so a file needs the two together, while the folder is listed
    // without either.
    drive->listings[QStringLiteral("root")] = {
        FakeGoogleDriveFiles::folder(QStringLiteral("Class"), QStringLiteral("c1")),
        FakeGoogleDriveFiles::entry(QStringLiteral("Old.png"), QStringLiteral("p1"), QStringLiteral(".png"),
                                    QStringLiteral("https://t/1")),
        FakeGoogleDriveFiles::entry(QStringLiteral("doc.txt"), QStringLiteral("d1"), QStringLiteral(".txt"),
                                    QStringLiteral("https://t/2")),
        FakeGoogleDriveFiles::entry(QStringLiteral("nothumb.png"), QStringLiteral("n1"), QStringLiteral(".png"))};
    open();
    EXPECT_EQ(browser->headerTitle->text(), QStringLiteral("root"));
    EXPECT_EQ(cellNames(), (QStringList{"Class", "New.png"}));

    // At the drive's root the item's new parent is "root"; a doubled answer acts once.
    drive->moveAnswers = 2;
    browser->moveFileFolderBtnAction();
    EXPECT_EQ(host.dismissed, 1);
    ASSERT_TRUE(waitForPost(FileOperationNames::kReload, 6000));
    // Gives the second answer time to arrive before the reloads are counted.
    settle(100);
    EXPECT_TRUE(drive->calls.contains(QStringLiteral("move item root")));
    EXPECT_EQ(posted.count(FileOperationNames::kReload), 1);
}

TEST_F(MoveBrowser, GoogleDriveFolderOpenedOfflineShowsItsNameAndAnEmptyGrid)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    driveHost(true);
    drive->listings[QStringLiteral("root")] = {FakeGoogleDriveFiles::folder(QStringLiteral("Class"), QStringLiteral("c1"))};
    // The opened folder does have content, so the empty grid below comes from the lost connection
    // and not from an empty folder.
    drive->listings[QStringLiteral("c1")] = {FakeGoogleDriveFiles::folder(QStringLiteral("Week 1"), QStringLiteral("w1"))};
    open();
    // The connection goes after the root has been listed, so there is still a folder to open.
    driveHost(false);
    browser->didSelectedItem(0);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.pendingCount() == 1; }, 6000));
    EXPECT_EQ(browser->headerTitle->text(), QStringLiteral("Class"));
    // The title and back button already belong to the new folder, so the root's entries must not
    // remain beneath them.
    EXPECT_EQ(browser->moveFileFolderCollectionView->count(), 0);
    EXPECT_TRUE(browser->backBtnContainer->isVisible());
    // The alert has to be answered before the next part, which waits for one pending alert and
    // would otherwise find this one.
    alerts.answer(0);

    // Offline move-here: one alert, no request, and the browser closes.
    drive->calls.clear();
    browser->moveFileFolderBtnAction();
    EXPECT_EQ(host.dismissed, 1);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.pendingCount() == 1; }, 6000));
    // Joining the calls lets one search cover them whatever ids a move would carry.
    EXPECT_FALSE(drive->calls.join(' ').contains(QStringLiteral("move")));
}

TEST(MoveBrowserRoot, ContainerMoviesFolderIsComparedAsTheHomesMoviesFolder)
{
    // The part from "/Library/Containers" to "/Data" is dropped, so
    // "/home/t/Library/Containers/org.velmo/Data/Movies/Class" becomes "/home/t/Movies/Class".
    const QUrl inContainer =
        QUrl::fromLocalFile(QStringLiteral("/home/t/Library/Containers/org.velmo/Data/Movies/Class"));
    EXPECT_EQ(MoveFileFolderController::rootFolderPathFor(inContainer, QStringLiteral("org.velmo")),
              QUrl::fromLocalFile(QStringLiteral("/home/t/Movies/Class")));
    // A path outside the container comes back unchanged, and so does a container path when the
    // application id is empty.
    const QUrl elsewhere = QUrl::fromLocalFile(QStringLiteral("/home/t/Velmo/Class"));
    EXPECT_EQ(MoveFileFolderController::rootFolderPathFor(elsewhere, QStringLiteral("org.velmo")), elsewhere);
    EXPECT_EQ(MoveFileFolderController::rootFolderPathFor(inContainer, QString()), inContainer);
}
