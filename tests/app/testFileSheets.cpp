// The road of a library item's edit popover through the home window: Move opens the move browser, Rename the
// rename sheet, each made by the Coordinator and closed through the home window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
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
#include "store/GlobalObjects.h"
#include "support/TestEnvironment.h"
#include "widgets/Coordinator.h"

namespace {
// Gives each test a small library on disk, with photo.png in folder A and an empty folder B, and a
// home window showing over it.
struct FileSheets : ::testing::Test {
    void SetUp() override
    {
        // The home window is a member and already exists when these resets run; it is shown only
        // once the fresh state is filled in.
        Preferences::resetShared();
        NotificationCenter::resetShared();
        Coordinator::resetShared();
        GlobalObjects::resetShared();
        Timing::setScale(0.01);
        Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
        Screens::registerAll();
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QStringLiteral("/Velmo");
        QDir().mkpath(root + QStringLiteral("/A"));
        QDir().mkpath(root + QStringLiteral("/B"));
        QFile photo(root + QStringLiteral("/A/photo.png"));
        // Opening for writing is enough to create the file; it stays empty.
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        GlobalObjects& objects = GlobalObjects::shared();
        objects.userSelectedDrive = QStringLiteral("My Drive");
        objects.qorxFolderPath = QUrl::fromLocalFile(root);
        // The item both tests act on: Move takes this file to B, and Rename offers its name.
        objects.moveFilesorFolderPath = QUrl::fromLocalFile(root + QStringLiteral("/A/photo.png"));
        home.resize(1200, 800);
        home.show();
    }
    // The time scale is a static setting, so it is put back for the tests that follow.
    void TearDown() override { Timing::setScale(1.0); }

    // The edit popover as a library cell opens it, then one of its rows.
    void chooseFromEditPopover(QPushButton* EditVC::*row)
    {
        // The row is passed as a pointer to a member, so one helper can press any button of the
        // popover.
        EditVC::showPopover(&home);
        // A failed assertion here leaves only this helper; the calling test goes on and fails at
        // its own wait.
        ASSERT_TRUE(TestEnvironment::waitFor([] { return !GlobalObjects::shared().editPopover.isNull(); }));
        auto* edit = qobject_cast<QWidget*>(GlobalObjects::shared().editPopover.data())->findChild<EditVC*>();
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit->*row, Qt::LeftButton);
    }

    // Declared before the home window and so destroyed after it: the folder is removed only once
    // the window is gone.
    QTemporaryDir dir;
    QString root;
    HomeVC home;
};
}

TEST_F(FileSheets, MoveFromTheEditPopoverOpensTheBrowserThatMovesAndCloses)
{
    chooseFromEditPopover(&EditVC::moveBtn);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return home.moveFileFolderVC() != nullptr; }));
    auto* browser = qobject_cast<MoveFileFolderController*>(home.moveFileFolderVC());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    // With the home window 1200 wide, the browser must take at least 1000.
    EXPECT_GE(browser->width(), 1200 - 200);

    // The two entries are A and B, the folders directly under the root.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return browser->nestedFolderDataSource.size() == 2; }));
    // The index is looked up, so the listing order does not matter; a missing B gives -1 and stops
    // the test below.
    const int b = browser->nestedFolderDataSource.indexOf(QUrl::fromLocalFile(root + QStringLiteral("/B")));
    ASSERT_GE(b, 0);
    browser->didSelectedItem(b);
    // The move goes to the folder the browser stands in, so the click has to wait until B is
    // entered.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return browser->localDriveFolderPath
                                                          == QUrl::fromLocalFile(root + QStringLiteral("/B")); }));
    QTest::mouseClick(browser->moveHereBtn, Qt::LeftButton);
    // No wait here: the file must be in B by the time the click returns, while the closing of the
    // browser may come later.
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/B/photo.png")));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return home.moveFileFolderVC() == nullptr; }));
}

TEST_F(FileSheets, RenameFromTheEditPopoverOpensTheSheetThatCancelCloses)
{
    chooseFromEditPopover(&EditVC::editNameBtn);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return home.editFileFolderVC() != nullptr; }));
    auto* sheet = qobject_cast<EditFileFolderController*>(home.editFileFolderVC());
    ASSERT_NE(sheet, nullptr);
    // The field offers the name without its extension, so photo.png shows as "photo".
    EXPECT_EQ(sheet->editNameTxtField->text(), QStringLiteral("photo"));
    QTest::mouseClick(sheet->cancelBtn, Qt::LeftButton);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return home.editFileFolderVC() == nullptr; }));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/A/photo.png")));
}
