// The road of an edit through a folder view that lies over the Library tab: the tab's grid reloads underneath
// (a sort), then the teacher renames, moves and deletes through the folder view's edit menu. The file clicked is
// the file changed, and nothing else moves.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/HomeVC.h"
#include "app/Screens.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "files/EditFileFolderController.h"
#include "files/EditVC.h"
#include "files/MoveFileFolderController.h"
#include "library/LibraryCollectionView.h"
#include "library/LibraryItem.h"
#include "library/LibrarySort.h"
#include "library/LibraryVC.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "store/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "viewers/FilesFolderVC.h"
#include "widgets/Alert.h"
#include "widgets/Coordinator.h"
#include "widgets/FakeAlertDisplay.h"

namespace {
const QString kEmail = QStringLiteral("ann@example.org");

// Returns the first item whose label equals the name, or null if there is none. item() may give
// null for a position, so it is tested before its label is read. The waits rely on the null result
// to mean "not listed yet".
LibraryItem* itemNamed(LibraryCollectionView* grid, const QString& name)
{
    for (int s = 0; s < grid->numberOfSections(); ++s)
        for (int i = 0; i < grid->numberOfItems(s); ++i)
            if (LibraryItem* item = grid->item(IndexPath{s, i}); item && item->libraryItemLabel()->text() == name)
                return item;
    return nullptr;
}

// Sorted by name, so a comparison tells which files are listed and does not depend on the order
// the grid shows them in.
QStringList namesIn(LibraryCollectionView* grid)
{
    QStringList out;
    for (int s = 0; s < grid->numberOfSections(); ++s)
        for (int i = 0; i < grid->numberOfItems(s); ++i)
            if (LibraryItem* item = grid->item(IndexPath{s, i}))
                out << item->libraryItemLabel()->text();
    out.sort();
    return out;
}

// Builds a small library on disk, signs a user in and opens the Library tab of a real HomeVC, so
// that the test goes through the same screens, notifications and store as a user's edit.
class LibraryEditRoad : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        NotificationCenter::resetShared();
        Coordinator::resetShared();
        Alert::resetShared();
        // Alerts go to the fake display, where the test reads and answers them. The display is a
        // member of the fixture, so TearDown must withdraw the pointer before the fixture is
        // destroyed.
        AlertDisplay::setShared(&alerts);
        Timing::setScale(0.01);
        Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
        Screens::registerAll();
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QStringLiteral("/Velmo");
        // Trips holds three files, Archive one and the root two. mkpath creates the folder of each
        // file first, so the folders need no entries of their own.
        for (const char* name : {"Trips/p14.png", "Trips/inside.png", "Trips/board.png", "Archive/old.png", "a.png",
                                 "b.png"}) {
            const QString path = root + u'/' + QLatin1String(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // The user, the drive and the root folder are set before HomeVC is made, so the Library
        // tab finds them when it opens.
        ManagedObjects::shared().entityDescriptionValues("Users", "Ann", kEmail, "pw", "My Drive", false);
        GlobalObjects& shared = GlobalObjects::shared();
        shared.emailString = kEmail;
        shared.userSelectedDrive = QStringLiteral("My Drive");
        shared.qorxFolderPath = QUrl::fromLocalFile(root);
        home = std::make_unique<HomeVC>();
        home->resize(1400, 900);
        home->show();
        home->libraryBtnAction();
        library = qobject_cast<LibraryVC*>(home->tabScreen(1));
        ASSERT_NE(library, nullptr);
        // Waits until the mask is gone and the Trips folder is listed; a click before that would
        // have no item to land on.
        ASSERT_TRUE(TestEnvironment::waitFor([this] {
            return library->isVisible() && !library->maskView()->isVisible()
                && itemNamed(library->libraryCollectionView(), QStringLiteral("Trips"));
        }));
    }
    void TearDown() override
    {
        // The window goes first, while the alert display and the store it may still use are in
        // place.
        home.reset();
        AlertDisplay::setShared(nullptr);
        Alert::resetShared();
        Timing::setScale(1.0);
        StoreFixture::TearDown();
    }

    // Opens the Trips folder in a folder view over the tab, as a double click does.
    FilesFolderVC* openTrips()
    {
        QTest::mouseDClick(itemNamed(library->libraryCollectionView(), QStringLiteral("Trips")), Qt::LeftButton, {},
                           QPoint(60, 50));
        EXPECT_TRUE(TestEnvironment::waitFor([this] { return library->filesFolderVC && library->filesFolderVC->isVisible(); }));
        auto* view = qobject_cast<FilesFolderVC*>(library->filesFolderVC.data());
        EXPECT_NE(view, nullptr);
        if (view) {
            // Three is the number of files SetUp puts into Trips, so the view is handed on only
            // when it is completely filled.
            EXPECT_TRUE(TestEnvironment::waitFor([view] { return namesIn(view->filesFolderCollectionView()).size() == 3; }));
        }
        return view;
    }

    // The grid beneath the folder view reloads and names itself the current grid.
    void sortTheLibrary(int tag)
    {
        library->scheduleSort(tag);
        // The condition is never true, so this simply keeps the event loop running for 150 ms
        // while the scheduled sort takes place.
        TestEnvironment::waitFor([] { return false; }, 150);
        // This is the situation the test needs: the shared current grid is now the one beneath,
        // not the folder view's grid in which the next click lands. An edit that looked its file
        // up in the current grid would take the wrong one.
        ASSERT_EQ(GlobalObjects::shared().selectedCollectionView.data(), library->libraryCollectionView());
    }

    // Opens the edit menu of the folder view's item and chooses one of its rows.
    void chooseFromMenu(FilesFolderVC* view, const QString& name, QPushButton* EditVC::*row)
    {
        // Looks in the folder view's own grid. An ASSERT that fails in this helper leaves only the
        // helper, not the test that called it.
        LibraryItem* item = itemNamed(view->filesFolderCollectionView(), name);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item->editBtn(), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitFor([] { return !GlobalObjects::shared().editPopover.isNull(); }));
        auto* menu = qobject_cast<QWidget*>(GlobalObjects::shared().editPopover.data())->findChild<EditVC*>();
        ASSERT_NE(menu, nullptr);
        // row is a pointer to a member of EditVC, so the caller names the button, for example
        // &EditVC::moveBtn, before any menu exists.
        QTest::mouseClick(menu->*row, Qt::LeftButton);
    }

    // Takes a path relative to the library root, such as "Trips/p14.png", and asks the disk and
    // not the grid.
    bool exists(const QString& relative) const { return QFileInfo::exists(root + u'/' + relative); }

    QTemporaryDir dir;
    QString root;
    FakeAlertDisplay alerts;
    std::unique_ptr<HomeVC> home;
    LibraryVC* library = nullptr;
};

// Goes through three edits in a row, each on the result of the one before. Each begins with a sort
// of the grid beneath, and each is checked twice: on the disk, then in the folder view, which has
// to refresh itself.
TEST_F(LibraryEditRoad, RenameMoveAndDeleteThroughAFolderViewChangeTheFileClicked)
{
    FilesFolderVC* view = openTrips();
    ASSERT_NE(view, nullptr);

    sortTheLibrary(LibrarySort::kAlphabeticTag);
    chooseFromMenu(view, QStringLiteral("p14.png"), &EditVC::editNameBtn);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return home->editFileFolderVC() != nullptr; }));
    auto* sheet = qobject_cast<EditFileFolderController*>(home->editFileFolderVC());
    ASSERT_NE(sheet, nullptr);
    // The sheet offers the name without its extension. Typing "lesson" must therefore give
    // lesson.png, with the extension kept.
    EXPECT_EQ(sheet->editNameTxtField->text(), QStringLiteral("p14"));
    sheet->editNameTxtField->setText(QStringLiteral("lesson"));
    QTest::mouseClick(sheet->renameBtn, Qt::LeftButton);
    // The home window gives up its pointer when the sheet has closed, which serves here as the
    // sign that the rename is over.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return home->editFileFolderVC() == nullptr; }));
    EXPECT_TRUE(exists(QStringLiteral("Trips/lesson.png")));
    EXPECT_FALSE(exists(QStringLiteral("Trips/p14.png")));
    EXPECT_TRUE(exists(QStringLiteral("Trips/inside.png")));
    EXPECT_TRUE(TestEnvironment::waitFor([view] {
        return namesIn(view->filesFolderCollectionView())
            == QStringList({"board.png", "inside.png", "lesson.png"});
    }));

    // Uses another sort order than the first edit, so the grid beneath is arranged anew and not
    // just reloaded as it was.
    sortTheLibrary(LibrarySort::kDateAddedTag);
    chooseFromMenu(view, QStringLiteral("lesson.png"), &EditVC::moveBtn);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return home->moveFileFolderVC() != nullptr; }));
    auto* browser = qobject_cast<MoveFileFolderController*>(home->moveFileFolderVC());
    ASSERT_NE(browser, nullptr);
    const QUrl archive = QUrl::fromLocalFile(root + QStringLiteral("/Archive"));
    // The list of folders is filled after the browser opens, and indexOf gives -1 for a folder
    // that is not listed yet, so the wait has to come before the selection.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return browser->nestedFolderDataSource.contains(archive); }));
    browser->didSelectedItem(int(browser->nestedFolderDataSource.indexOf(archive)));
    // "Move here" uses the folder the browser is in, so the browser must have entered Archive
    // before the button is clicked.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return browser->localDriveFolderPath == archive; }));
    QTest::mouseClick(browser->moveHereBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return home->moveFileFolderVC() == nullptr; }));
    EXPECT_TRUE(exists(QStringLiteral("Archive/lesson.png")));
    EXPECT_TRUE(exists(QStringLiteral("Trips/inside.png")));
    EXPECT_TRUE(exists(QStringLiteral("Trips/board.png")));
    EXPECT_TRUE(TestEnvironment::waitFor([view] {
        return namesIn(view->filesFolderCollectionView()) == QStringList({"board.png", "inside.png"});
    }));

    sortTheLibrary(LibrarySort::kAlphabeticTag);
    chooseFromMenu(view, QStringLiteral("inside.png"), &EditVC::deleteBtn);
    // Nothing is deleted before the alert is answered. Its text must name the file clicked, and
    // answer(0) chooses its first button, which confirms.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return alerts.pendingCount() == 1; }));
    EXPECT_TRUE(alerts.shown.last().panel.informativeText.contains(QStringLiteral("inside.png")));
    ASSERT_TRUE(alerts.answer(0));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !exists(QStringLiteral("Trips/inside.png")); }));
    // The neighbour in the same folder and the two files of the grid beneath must survive, since
    // these are what a mixed-up position would hit.
    EXPECT_TRUE(exists(QStringLiteral("Trips/board.png")));
    EXPECT_TRUE(exists(QStringLiteral("a.png")));
    EXPECT_TRUE(exists(QStringLiteral("b.png")));
    EXPECT_TRUE(TestEnvironment::waitFor([view] {
        return namesIn(view->filesFolderCollectionView()) == QStringList({"board.png"});
    }));
}
}
