/*
 * Tests the list of target folders offered when an item is moved, on the local disk and on the
 * cloud drive. Each test prepares folders and the item to move, shows the list, waits for its rows
 * and clicks one; it then checks the reload notification, the moveSelectedForRootFolder flag and
 * where the item ended up. The item and drive must be recorded before show(), because the list is
 * built and loaded there.
 */
#include "FormFixture.h"

#include "files/ListingFoldersVC.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

class FolderList : public FormFixture {
protected:
    void TearDown() override
    {
        list.reset();
        FormFixture::TearDown();
    }
    // Shows the list as the popover would and waits for its rows.
    ListingFoldersVC& show()
    {
        list = std::make_unique<ListingFoldersVC>(GlobalObjects::shared());
        // The spy is attached before the list is shown so that a reload made during show() is
        // counted. Two reloads are awaited, and after a timeout the list is returned as it stands,
        // leaving the caller's checks to fail.
        QSignalSpy reloaded(list.get(), &ListingFoldersVC::foldersReloaded);
        list->show();
        TestEnvironment::waitFor([&] { return reloaded.count() >= 2; }, 3000);
        return *list;
    }
    QStringList rowTexts() const
    {
        QStringList out;
        for (int i = 0; i < list->foldersFableView->count(); ++i)
            out << list->foldersFableView->item(i)->text();
        return out;
    }
    void choose(int row)
    {
        QListWidget* view = list->foldersFableView;
        // The click goes to the viewport because visualItemRect() is given in its coordinates. The
        // row has to exist: an index of -1 from a failed search would yield no item to click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row)).center());
    }

    std::unique_ptr<ListingFoldersVC> list;
};

TEST_F(FolderList, OffersEveryFolderBelowTheRootButTheMovedOneAndNamesWithExtensions)
{
    // "Trip.2020" is left out for the dot in its name, yet "Day1" below it is offered. The moved
    // folder is skipped while its child "Inside" is not, and neither the hidden folder nor its
    // content appears.
    folder("Trip.2020/Day1");
    folder("Moving/Inside");
    folder("A");
    folder(".hidden/Deep");
    file("A/photo.png");
    GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(at("Moving"));
    show();
    QStringList texts = rowTexts();
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"A", "Day1", "Inside"}));
    EXPECT_FALSE(texts.contains(QFileInfo(root).fileName()));
}

TEST_F(FolderList, ChoosingAFolderMovesTheItemOrKeepsItWhereItIs)
{
    folder("B");
    const QString photo = file("A/photo.png");
    favourite(photo);
    GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(photo);
    show();
    const QStringList texts = rowTexts();

    // The photo already lies in A, so nothing is moved: the flag turns true and the views are
    // still told to reload.
    choose(int(texts.indexOf(QStringLiteral("A"))));
    EXPECT_TRUE(GlobalObjects::shared().moveSelectedForRootFolder);
    EXPECT_EQ(posted, QStringList{FileOperationNames::kReload});
    EXPECT_TRUE(QFileInfo::exists(photo));

    posted.clear();
    choose(int(texts.indexOf(QStringLiteral("B"))));
    EXPECT_FALSE(GlobalObjects::shared().moveSelectedForRootFolder);
    EXPECT_EQ(posted, QStringList{FileOperationNames::kReload});
    EXPECT_TRUE(QFileInfo::exists(at("B/photo.png")));
    // The favourite row has followed the photo to its new path.
    EXPECT_EQ(rows(at("B/photo.png")).size(), 1);
}

TEST_F(FolderList, AMoveTheDiskRefusesLeavesTheItemInTheViewsAndSaysWhy)
{
    const QString photo = file("A/photo.png", "mine");
    // The same name is already taken in B, so the move is refused.
    file("B/photo.png", "theirs");
    GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(photo);
    show();
    alerts.script({0});
    choose(int(rowTexts().indexOf(QStringLiteral("B"))));
    EXPECT_TRUE(GlobalObjects::shared().moveSelectedForRootFolder);
    EXPECT_EQ(posted, QStringList{FileOperationNames::kReload});
    // The alert may come after the reload, so it is given time before the titles are read.
    settle(100);
    EXPECT_EQ(alertTitles(), QStringList{"Could not move"});
    EXPECT_TRUE(QFileInfo::exists(photo));
}

TEST_F(FolderList, GoogleDriveOffersOnlyOtherFoldersAndMovesThere)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    GlobalObjects::shared().googleDriveMoveFileFolderID = QStringLiteral("me");
    // Of these entries only "Class" may be offered: "Myself" has the id of the item being moved,
    // and "pic.png" is not a folder.
    drive->listings[QStringLiteral("folders")] = {
        FakeGoogleDriveFiles::folder(QStringLiteral("Class"), QStringLiteral("f1")),
        FakeGoogleDriveFiles::folder(QStringLiteral("Myself"), QStringLiteral("me")),
        FakeGoogleDriveFiles::entry(QStringLiteral("pic.png"), QStringLiteral("p1"), QStringLiteral(".png"),
                                    QStringLiteral("https://thumb"))};
    drive->signedIn = false;
    show();
    EXPECT_EQ(drive->signIns, 1);
    ASSERT_EQ(rowTexts(), QStringList{"Class"});
    choose(0);
    ASSERT_TRUE(waitForPost(FileOperationNames::kReload));
    // The recorded call names the item first and the target folder second.
    EXPECT_TRUE(drive->calls.contains(QStringLiteral("move me f1")));
}
