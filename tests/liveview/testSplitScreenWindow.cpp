/*
 * Runs the split screen inside a real live window, with generated webcam streams and small picture
 * files in a temporary folder. Picks enter through the shared file list or the list of chosen
 * cameras; checking an entry then makes a tile, and the tests read back the tile frames, the count
 * of selected files and the global camera slots. Those lists, slots and counts belong to the whole
 * process, so the fixture empties them around each test. Steps that may finish later, such as
 * closing a tile or opening the picker, are waited for. A table of cases at the end covers when
 * two items count as the same file.
 */
#include "liveview/CameraFullScreenSplitScreen.h"
#include "fakes/FakeCaptureUploader.h"
#include "fakes/LiveWindowViews.h"
#include "liveview/FilesSelectionPanel.h"
#include "liveview/CameraFullScreenVC.h"
#include "liveview/CameraListTableCellView.h"
#include "liveview/CameraListVC.h"
#include "livehost/ViewAlpha.h"

#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/VideoCaptureSource.h"
#include "camera/wifi/WiFiCamera.h"
#include "cameras/PasscodeView.h"
#include "core/GlobalVariables.h"
#include "display/CaptureDeviceEntry.h"
#include "display/SplitCamera.h"
#include "display/SplitScreenCamItem.h"
#include "display/SplitScreenDisplay.h"
#include "display/SplitScreenItem.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"
#include "library/LibraryItem.h"
#include "store/GlobalObjects.h"
#include "viewers/FilesFolderPicker.h"
#include "viewers/FilesFolderVC.h"
#include "widgets/Alert.h"

#include "LiveWindowFixture.h"
#include "support/CaseName.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include "fakes/StreamingSource.h"

namespace {


// The unique ID is what matters here: a tile takes it as its own uniqueID, by which the
// replacement tests recognise the new camera. The path and the model are ignored by the source
// factory set in SetUp.
CaptureDevice device(const QString& name, const QString& uniqueID)
{
    return CaptureDevice{QStringLiteral("/dev/null"), QStringLiteral("Webcam"), uniqueID, name};
}

// Builds a shown window with three webcams on offer and no tile open. Tests reach the code under
// test through split, which belongs to the window and is valid only as long as the window is.
class SplitScreenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window exists, so that any webcam tile gets a generated stream and no
        // real device is needed.
        VideoCaptureSource::setFactory([](const QString&, const QString&, const QString& uniqueID, const QString& name) {
            return std::make_shared<StreamingSource>(uniqueID, name);
        });
        captureDevices.devices = {device(QStringLiteral("Cam A"), QStringLiteral("cam-a")),
                                  device(QStringLiteral("Cam B"), QStringLiteral("cam-b")),
                                  device(QStringLiteral("Cam C"), QStringLiteral("cam-c"))};
        CaptureDeviceSource::setShared(&captureDevices);
        GlobalObjects::shared().defaultSelectedDrive = QStringLiteral("My Drive");
        // Emptied before the window is built, so it cannot start with cameras that an earlier test
        // left behind.
        GlobalVariables::selectedDevicesList().clear();
        GlobalVariables::arrDevices().clear();
        // Must come before the window is made: the cast below expects the window to have created
        // this split screen.
        CameraFullScreenSplitScreen::install(&files);
        window = std::make_unique<CameraFullScreenVC>(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                                                      GlobalVariables::interfaceFlags(), GlobalObjects::shared(), uploader);
        window->resize(1200, 800);
        window->show();
        // Tile frames are computed from the video view's rectangle, so the tests wait until the
        // layout has given it a real width.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return viewOf<QWidget>(*window, "videoView")->width() > 400; }, 3000))
            << viewOf<QWidget>(*window, "videoView")->width();
        split = dynamic_cast<CameraFullScreenSplitScreen*>(window->splitScreen());
        ASSERT_NE(split, nullptr);
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // The window goes first, while the uploader, the file picker and the device source it
        // works with are still alive. Only then are the factories and the shared lists taken away.
        window.reset();
        Alert::resetShared();
        LiveSplitScreen::setFactory({});
        VideoCaptureSource::setFactory({});
        // The shared pointer refers to a member of this fixture and must not outlast it.
        CaptureDeviceSource::setShared(nullptr);
        GlobalVariables::selectedDevicesList().clear();
        GlobalVariables::selectedCamera().reset();
        GlobalVariables::secondSelectedDevice().reset();
        GlobalVariables::deviceToReplace() = QVariant();
        SplitScreenState::countOfSelectedFiles() = 0;
        GlobalObjects::shared().splitScreenDataSource.clear();
        GlobalObjects::shared().splitScreenFilesDataSource.clear();
    }
    // Makes a small one-colour picture and returns its URL. Different subfolders allow equal file
    // names with different paths.
    QUrl image(const QString& subfolder, const QString& name, QColor colour)
    {
        QDir(folder.path()).mkpath(subfolder);
        const QString path = folder.path() + QLatin1Char('/') + subfolder + QLatin1Char('/') + name;
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(colour);
        picture.save(path);
        return QUrl::fromLocalFile(path);
    }
    // Acts as the file picker closing with Done: the shared list is replaced by these files and
    // then handed over. The split screen's own list grows by the new ones, so files from earlier
    // calls stay in it.
    void pickFiles(const QList<QUrl>& urls)
    {
        GlobalObjects::shared().splitScreenFilesDataSource.clear();
        for (const QUrl& url : urls)
            GlobalObjects::shared().splitScreenFilesDataSource.append(url);
        split->dismissControler(true);
    }
    // Each call makes a new object, so two calls with the same index give different pointers to
    // entries of the same webcam.
    std::shared_ptr<QObject> camera(int index)
    {
        return std::make_shared<CaptureDeviceEntry>(captureDevices.devices[index]);
    }
    // Camera tiles first, then file tiles, whatever the order in which they were checked. Expected
    // lists of frames must follow this order.
    QList<QRect> tileFrames() const
    {
        QList<QRect> frames;
        for (const auto& tile : window->splitTiles().selectedFilesFromCameraSplitViewList())
            frames.append(tile->geometry());
        for (const auto& tile : window->splitTiles().selectedFilesFromVideoSplitViewList())
            frames.append(tile->geometry());
        return frames;
    }
    // The index must exist and the item must be a SplitScreenCell, as the cast does not check it.
    SplitScreenCell* fileCell(int i) { return static_cast<SplitScreenCell*>(split->splitscreenCollectionView->item(i)); }

    FakeDeviceSource captureDevices;
    QTemporaryDir folder;
    FakeCaptureUploader uploader;
    // The library's picker on the shared library session, as the application hands it to the split screen.
    FilesFolderPicker files{GlobalObjects::shared(), GlobalVariables::interfaceFlags()};
    // Declared after the uploader and the file picker, so it is also destroyed before them.
    std::unique_ptr<CameraFullScreenVC> window;
    CameraFullScreenSplitScreen* split = nullptr;
};

// Each appearance gathers the favourites the split screen offers, after the list of the last run has been emptied.
TEST_F(SplitScreenWindow, EveryAppearanceGathersTheSplitScreenFavourites)
{
    // The test brings up a window of its own with a callback, so the fixture's window is put out
    // of the way.
    window->hide();
    QList<bool> listWasEmpty;
    // A leftover from an earlier run, which the first appearance must clear before the callback
    // runs.
    GlobalObjects::shared().splitScreenDataSource = {image(QStringLiteral("old"), QStringLiteral("a.png"), Qt::red)};
    CameraFullScreenVC live(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                            GlobalVariables::interfaceFlags(), GlobalObjects::shared(), uploader, nullptr, nullptr,
                            [&listWasEmpty] {
        // Notes whether the list was empty on entry and then fills it, so the second appearance
        // has something to clear as well. Two appearances give true and true.
        listWasEmpty << GlobalObjects::shared().splitScreenDataSource.isEmpty();
        GlobalObjects::shared().splitScreenDataSource.append(QStringLiteral("favourite"));
    });
    live.resize(900, 600);
    live.show();
    ASSERT_TRUE(TestEnvironment::waitFor([&listWasEmpty] { return listWasEmpty.size() == 1; }));
    live.hide();
    live.show();
    ASSERT_TRUE(TestEnvironment::waitFor([&listWasEmpty] { return listWasEmpty.size() == 2; }));
    EXPECT_EQ(listWasEmpty, (QList<bool>{true, true}));
    // One entry, not two: without the clearing, the second appearance would have added its
    // favourite to the first one.
    EXPECT_EQ(GlobalObjects::shared().splitScreenDataSource, QVariantList{QStringLiteral("favourite")});
}

TEST_F(SplitScreenWindow, FilesOfTheSameNameFromTwoFoldersAreBothKept)
{
    const QUrl first = image(QStringLiteral("one"), QStringLiteral("page.png"), Qt::red);
    const QUrl second = image(QStringLiteral("two"), QStringLiteral("page.png"), Qt::blue);
    // The third URL repeats the first within a single pick, so three URLs give two entries.
    pickFiles({first, second, first});
    EXPECT_EQ(window->splitTiles().splitScreenListDataSource(), (QVariantList{first, second}));
    ASSERT_EQ(split->splitscreenCollectionView->numberOfItems(), 2);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !fileCell(0)->iconImageView->pixmap().isNull(); }, 3000));
    pickFiles({second});  // picked again: no new entry
    // Handing over a file that is already listed leaves the two entries as they are.
    EXPECT_EQ(window->splitTiles().splitScreenListDataSource().size(), 2);
}

TEST_F(SplitScreenWindow, FilesTickedInThePickerJoinTheList)
{
    const QUrl page = image(QStringLiteral("one"), QStringLiteral("page.png"), Qt::red);
    const QUrl other = image(QStringLiteral("one"), QStringLiteral("other.png"), Qt::blue);
    // The library root is the temporary folder, which holds just the folder "one", so the picker
    // starts with a single item.
    GlobalObjects::shared().qorxFolderPath = QUrl::fromLocalFile(folder.path());
    split->accessDriveBtnAction();
    auto* picker = window->findChild<FilesFolderVC*>();
    ASSERT_NE(picker, nullptr);
    // The picker is expected to be deleted after Done; the guarded pointer turns null then, while
    // the plain one would dangle.
    QPointer<FilesFolderVC> guard(picker);
    EXPECT_TRUE(picker->isWindow());
    // At the fixture's size of 1200 by 800 this is 1000 by 500.
    EXPECT_EQ(picker->size(), QSize(window->width() - 200, window->height() - 300));
    EXPECT_TRUE(GlobalObjects::shared().isFromSplitScreen);
    // The library folder; its folder "one" opens in place.
    ASSERT_TRUE(TestEnvironment::waitFor([picker] { return picker->nestedFolderDataSource.size() == 1; }));
    // A fixed pause: the data is there, and the view gets 100 ms to follow before one of its items
    // is used.
    TestEnvironment::waitFor([] { return false; }, 100);
    picker->filesFolderCollectionView()->item(IndexPath{0, 0})->clickGestureAction();
    ASSERT_TRUE(TestEnvironment::waitFor([picker] { return picker->nestedFolderDataSource.size() == 2; }));
    TestEnvironment::waitFor([] { return false; }, 100);
    // The order of the two files in the folder is not assumed; the position is looked up by URL.
    const int at = picker->nestedFolderDataSource.indexOf(QVariant(page));
    ASSERT_GE(at, 0);
    picker->filesFolderCollectionView()->item(IndexPath{0, at})->cellSelectionBtnAction();
    picker->doneBtn()->click();
    ASSERT_TRUE(TestEnvironment::waitFor([guard] { return guard.isNull(); }));
    ASSERT_EQ(window->splitTiles().splitScreenListDataSource(), QVariantList{page});
    // Only the ticked file comes over, not its neighbour in the same folder.
    EXPECT_FALSE(window->splitTiles().splitScreenListDataSource().contains(QVariant(other)));
    EXPECT_EQ(split->splitscreenCollectionView->numberOfItems(), 1);
    EXPECT_EQ(fileCell(0)->titleLbl->text(), QStringLiteral("page.png"));

    // With the drive "One Drive" the button opens nothing.
    GlobalObjects::shared().defaultSelectedDrive = QStringLiteral("One Drive");
    split->accessDriveBtnAction();
    // The first picker is known to be gone by now, so any picker found here would be a new one.
    EXPECT_EQ(window->findChild<FilesFolderVC*>(), nullptr);
}

TEST_F(SplitScreenWindow, CheckedFilesBecomeTilesAndClosingOneLaysOutTheRest)
{
    const QUrl first = image(QStringLiteral("one"), QStringLiteral("a.png"), Qt::red);
    const QUrl second = image(QStringLiteral("two"), QStringLiteral("b.png"), Qt::blue);
    pickFiles({first, second});
    // The index refers to the file list and the last argument is the new check state. The tile
    // exists when the call returns, so its count and frame are checked without waiting.
    split->selectedItem(0, 0, true);
    split->selectedItem(1, 0, true);
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 2);
    const QRect area = viewOf<QWidget>(*window, "videoView")->rect();
    // Two tiles lie one above the other at full width. The lower one takes what the halving leaves
    // over: a height of 701 gives 350 and 351, so no row of pixels stays uncovered.
    EXPECT_EQ(tileFrames(), (QList<QRect>{QRect(0, 0, area.width(), area.height() / 2),
                                          QRect(0, area.height() / 2, area.width(), area.height() - area.height() / 2)}));

    split->closeSplitViewFile(first);
    // Closing may finish after the call returns, so the count is waited for before the lists are
    // read.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return SplitScreenState::countOfSelectedFiles() == 1; }, 2000));
    ASSERT_EQ(window->splitTiles().selectedFilesFromVideoSplitViewList().size(), 1);
    // A file's tile carries the URL text as its uniqueID, which tells that the right one stayed.
    EXPECT_EQ(window->splitTiles().selectedFilesFromVideoSplitViewList().first()->uniqueID, second.toString());
    EXPECT_EQ(tileFrames(), QList<QRect>{viewOf<QWidget>(*window, "videoView")->rect()});
    EXPECT_EQ(window->splitTiles().selectedFilesFromCollectionViewList(), QVariantList{second});

    // The last one closed: the empty-state hint and the panel come back.
    split->closeSplitViewFile(second);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return SplitScreenState::countOfSelectedFiles() == 0; }, 2000));
    EXPECT_FALSE(viewOf<QWidget>(*window, "filesSelectionView")->isHidden());
}

TEST_F(SplitScreenWindow, TwoCamerasAndAFileShareTheVideoViewAndAFifthPickIsRefused)
{
    // The camera list is built from the chosen cameras, so they are set first and then the lists
    // are reloaded; the indexes below refer to that order.
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(camera(0)), SplitCamera::entry(camera(1))};
    split->reloadLists();
    split->selectedCameraItem(0, 0, true);
    // The first checked camera fills the main slot and the next one the second slot.
    EXPECT_EQ(SplitCamera::displayName(GlobalVariables::selectedCamera().get()), QStringLiteral("Cam A"));
    split->selectedCameraItem(1, 0, true);
    EXPECT_EQ(SplitCamera::displayName(GlobalVariables::secondSelectedDevice().get()), QStringLiteral("Cam B"));
    const QUrl page = image(QStringLiteral("one"), QStringLiteral("page.png"), Qt::red);
    const QUrl slide = image(QStringLiteral("one"), QStringLiteral("slide.png"), Qt::green);
    const QUrl extra = image(QStringLiteral("one"), QStringLiteral("extra.png"), Qt::blue);
    pickFiles({page, slide, extra});
    split->selectedItem(0, 0, true);
    ASSERT_EQ(SplitScreenState::countOfSelectedFiles(), 3);
    const QRect area = viewOf<QWidget>(*window, "videoView")->rect();
    const int midX = area.width() / 2;
    const int midY = area.height() / 2;
    // The first tile spans the top and the other two share the bottom, with the odd pixels going
    // right and down. An area of 1001 by 601 gives 1001 by 300 on top, then 500 by 301 and 501 by
    // 301.
    EXPECT_EQ(tileFrames(), (QList<QRect>{QRect(0, 0, area.width(), midY), QRect(0, midY, midX, area.height() - midY),
                                          QRect(midX, midY, area.width() - midX, area.height() - midY)}));
    // Every camera tile shows its own live picture.
    for (const auto& tile : window->splitTiles().selectedFilesFromCameraSplitViewList())
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return tile->statistics().received > 3; }, 5000));

    // The camera list shows both cameras checked, 210 wide.
    split->reloadLists();
    EXPECT_EQ(split->splitscreenCameraCollectionView->width(), 210);
    // Fetched after the reload, so the cell is the one now in the list.
    auto* camCell = static_cast<SplitScreenCell*>(split->splitscreenCameraCollectionView->item(1));
    EXPECT_EQ(camCell->checkBoxImageName(), QStringLiteral("camera_select"));

    // The fourth pick still fits. The next one leaves the count at 4 and its box unchecked, and an
    // alert appears.
    QTest::mouseClick(fileCell(1)->btnClick, Qt::LeftButton);
    ASSERT_EQ(SplitScreenState::countOfSelectedFiles(), 4);
    QTest::mouseClick(fileCell(2)->btnClick, Qt::LeftButton);
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 4);
    EXPECT_FALSE(fileCell(2)->isChecked);
    EXPECT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }, 2000));
}

TEST_F(SplitScreenWindow, RemovingTheFirstCameraMakesTheOtherTheMainCamera)
{
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(camera(0)), SplitCamera::entry(camera(1))};
    split->selectedCameraItem(0, 0, true);
    split->selectedCameraItem(1, 0, true);
    SplitView* first = window->splitTiles().selectedFilesFromCameraSplitViewList().first();
    // Closes through the tile's own button action, whereas the file test above goes through the
    // split screen.
    first->closeSplitViewItemIBAction();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return window->splitTiles().selectedFilesFromCameraSplitViewList().size() == 1; }, 2000));
    // The remaining camera moves up from the second slot to the main one, and the second slot is
    // left empty so that no camera sits in both.
    EXPECT_EQ(SplitCamera::displayName(GlobalVariables::selectedCamera().get()), QStringLiteral("Cam B"));
    EXPECT_EQ(GlobalVariables::secondSelectedDevice(), nullptr);
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 1);
    EXPECT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().first()->geometry(), viewOf<QWidget>(*window, "videoView")->rect());
}

TEST_F(SplitScreenWindow, TheTilesCameraListButtonReplacesItsCameraThroughThePicker)
{
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(camera(0))};
    split->selectedCameraItem(0, 0, true);
    pickFiles({image(QStringLiteral("one"), QStringLiteral("page.png"), Qt::red)});
    split->selectedItem(0, 0, true);
    ASSERT_EQ(SplitScreenState::countOfSelectedFiles(), 2);
    SplitView* tileA = window->splitTiles().selectedFilesFromCameraSplitViewList().first();
    // Asking from a tile opens the picker in replace mode: what is picked takes that tile's
    // camera's place and adds no tile.
    tileA->openCameraListVC();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->cameraList() != nullptr; }, 2000));
    CameraListVC* picker = split->cameraList();
    EXPECT_TRUE(picker->isReplaceMode());
    EXPECT_TRUE(picker->doneBtn->isEnabled());
    // The panel's own Done is locked while the picker is open and is given back once it closes, as
    // the last check shows.
    EXPECT_FALSE(window->filesSelectionPanel()->doneButton()->isEnabled());
    // The WebCam tab lists A, B, C in the system's order.
    picker->selectFilter(picker->advanceBtn);
    // Rows start at 0, so row 2 is Cam C.
    picker->tableView(picker->cameraListTableview, 2);
    QTest::mouseClick(picker->doneBtn, Qt::LeftButton);

    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->cameraList() == nullptr; }, 2000));
    ASSERT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().size(), 1);
    // Looked up again, as the tile from before the replacement may no longer be the one shown.
    SplitView* replaced = window->splitTiles().selectedFilesFromCameraSplitViewList().first();
    EXPECT_EQ(replaced->uniqueID, QStringLiteral("cam-c"));
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 2);
    // The new camera really delivers pictures and has not only taken over the name and the place.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return replaced->statistics().received > 3; }, 5000));
    EXPECT_EQ(SplitCamera::displayName(GlobalVariables::selectedCamera().get()), QStringLiteral("Cam C"));
    // The note of which camera to replace is cleared, so the next pick is not taken for a
    // replacement.
    EXPECT_FALSE(GlobalVariables::deviceToReplace().isValid());
    EXPECT_TRUE(window->filesSelectionPanel()->doneButton()->isEnabled());
}

TEST_F(SplitScreenWindow, AReplacementPickedAfterTheWindowWasHiddenAndShownStillReplaces)
{
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(camera(0))};
    split->selectedCameraItem(0, 0, true);
    pickFiles({image(QStringLiteral("one"), QStringLiteral("page.png"), Qt::red)});
    split->selectedItem(0, 0, true);
    window->splitTiles().selectedFilesFromCameraSplitViewList().first()->openCameraListVC();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->cameraList() != nullptr; }, 2000));
    CameraListVC* picker = split->cameraList();
    // Hiding and showing make the window go through another appearance while a replacement is
    // pending. Neither the picker nor its replace mode may be lost on the way.
    window->hide();
    QCoreApplication::processEvents();
    window->show();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->cameraList() != nullptr; }, 2000));
    // This is still the pointer from before the hiding, so the same picker has to survive.
    EXPECT_TRUE(picker->isReplaceMode());
    picker->selectFilter(picker->advanceBtn);
    picker->tableView(picker->cameraListTableview, 2);
    QTest::mouseClick(picker->doneBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->cameraList() == nullptr; }, 2000));
    ASSERT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().size(), 1);
    // With the pending replacement lost, the pick would have left Cam A's tile in place.
    EXPECT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().first()->uniqueID, QStringLiteral("cam-c"));
}

TEST_F(SplitScreenWindow, FullScreenOfOneTileHidesTheOthersUntilItShrinks)
{
    const QUrl a = image(QStringLiteral("one"), QStringLiteral("a.png"), Qt::red);
    const QUrl b = image(QStringLiteral("one"), QStringLiteral("b.png"), Qt::green);
    const QUrl c = image(QStringLiteral("one"), QStringLiteral("c.png"), Qt::blue);
    pickFiles({a, b, c});
    for (int i = 0; i < 3; ++i)
        split->selectedItem(i, 0, true);
    EXPECT_EQ(tileFrames(), SplitScreenDisplay::frames(3, viewOf<QWidget>(*window, "videoView")->rect(), true));
    // The middle one of three, so that a tile before it and a tile after it both have to
    // disappear.
    SplitView* second = window->splitTiles().selectedFilesFromVideoSplitViewList()[1];
    second->toFullScreenIBAction();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return second->geometry() == viewOf<QWidget>(*window, "videoView")->rect(); }, 2000));
    // The others are hidden and stay in the list, which is how the layout can return later without
    // new picks.
    EXPECT_TRUE(window->splitTiles().selectedFilesFromVideoSplitViewList()[0]->isHidden());
    EXPECT_TRUE(window->splitTiles().selectedFilesFromVideoSplitViewList()[2]->isHidden());
    // The same action goes both ways: the first call enlarges the tile and this one shrinks it
    // again.
    second->toFullScreenIBAction();
    // The same layout as before, in the video view as it is now.
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return tileFrames() == SplitScreenDisplay::frames(3, viewOf<QWidget>(*window, "videoView")->rect(), true); }, 2000));
    EXPECT_FALSE(window->splitTiles().selectedFilesFromVideoSplitViewList()[0]->isHidden());
}

TEST_F(SplitScreenWindow, ThePositionButtonSwitchesTwoTilesBetweenStackedAndSideBySide)
{
    const QUrl a = image(QStringLiteral("one"), QStringLiteral("a.png"), Qt::red);
    const QUrl b = image(QStringLiteral("one"), QStringLiteral("b.png"), Qt::green);
    pickFiles({a, b});
    split->selectedItem(0, 0, true);
    // With one tile there is nothing to arrange, so the button must leave its frame as it is.
    const QList<QRect> single = tileFrames();
    split->splitscreenPositionBtnAction();  // one tile: nothing
    EXPECT_EQ(tileFrames(), single);
    split->selectedItem(1, 0, true);
    const QList<QRect> stacked = tileFrames();
    split->splitscreenPositionBtnAction();
    EXPECT_FALSE(window->splitTiles().isHorizontalDisplay());
    // Stacked tiles share the same left edge; a smaller x for the first one shows that they now
    // stand next to each other.
    EXPECT_LT(tileFrames()[0].x(), tileFrames()[1].x());
    split->splitscreenPositionBtnAction();
    // A second press returns exactly to the frames of the stacked layout.
    EXPECT_EQ(tileFrames(), stacked);
}

TEST_F(SplitScreenWindow, APasscodePromptIsTheTilesOwnAndGoesWithItsCamera)
{
    auto wifi = std::make_shared<WiFiCamera>();
    wifi->ipAddress = QStringLiteral("127.0.0.1");
    wifi->macAddress = QStringLiteral("A0B1C2D3E4F5");
    wifi->name = QStringLiteral("QorxView Desk");
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(wifi), SplitCamera::entry(camera(0))};
    split->selectedCameraItem(0, 0, true);
    SplitView* tile = window->splitTiles().selectedFilesFromCameraSplitViewList().first();
    ASSERT_NE(tile->wifiCamera(), nullptr);
    // Counts only the visible prompts among all in the window, so one that is hidden but not yet
    // deleted does not count.
    auto shownPrompts = [&] {
        int n = 0;
        for (PasscodeView* prompt : window->findChildren<PasscodeView*>())
            n += prompt->isVisible() ? 1 : 0;
        return n;
    };

    split->passcodeCheckFailed(tile->wifiCamera());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->passcodeView() != nullptr; }, 2000));
    // Guarded, because the prompt may be deleted together with its camera later in the test.
    QPointer<PasscodeView> prompt = split->passcodeView();
    EXPECT_TRUE(prompt->isVisible());
    // One pixel of difference is allowed, since centring in whole pixels rounds when the sizes are
    // not both even or both odd.
    EXPECT_LE(std::abs(prompt->geometry().center().x() - window->rect().center().x()), 1);
    EXPECT_LE(std::abs(prompt->geometry().center().y() - window->rect().center().y()), 1);
    // The label lies over every control of the window, under the prompt.
    EXPECT_FALSE(viewOf<QLabel>(*window, "disableControlLabel")->isHidden());
    EXPECT_EQ(viewOf<QLabel>(*window, "disableControlLabel")->geometry(), window->rect());
    const QPoint onExpand = viewOf<QPushButton>(*window, "expandBtn")->mapTo(window.get(), viewOf<QPushButton>(*window, "expandBtn")->rect().center());
    // childAt() returns the topmost visible child at a point. Here it gives the label instead of
    // the button, so a click there cannot reach the button.
    EXPECT_EQ(window->childAt(onExpand), viewOf<QLabel>(*window, "disableControlLabel"));
    // At the prompt's centre the hit lands inside the prompt, so it lies above the label and can
    // still be used.
    EXPECT_TRUE(prompt->isAncestorOf(window->childAt(prompt->geometry().center())));

    // A second refusal before the first is answered: still one prompt.
    split->passcodeCheckFailed(tile->wifiCamera());
    // Gives a second prompt time to appear, so that the count of one means something.
    QTest::qWait(20);
    EXPECT_EQ(split->passcodeView(), prompt.data());
    EXPECT_EQ(shownPrompts(), 1);

    // Replaced by another camera: the camera is gone, and so is its prompt; a late Done reaches nothing.
    split->replaceSplitCamera(tile, SplitCamera::entry(camera(0)));
    // Carries out pending deletions now, so the checks below do not depend on when the event loop
    // would get to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(split->passcodeView(), nullptr);
    EXPECT_EQ(shownPrompts(), 0);
    EXPECT_TRUE(viewOf<QLabel>(*window, "disableControlLabel")->isHidden());
    // The prompt may be deleted already or merely detached. If it still exists, its buttons are
    // pressed to show that a late answer does no harm.
    if (prompt) {
        prompt->passcodeTextFiled->setText(QStringLiteral("1234"));
        prompt->doneButtonIBAction();
        prompt->cancelButtonIBAction();
    }

    // Back to the Wi-Fi camera, asked again, then removed: the prompt goes with it.
    split->replaceSplitCamera(window->splitTiles().selectedFilesFromCameraSplitViewList().first(), SplitCamera::entry(wifi));
    // The replacement may have made a new tile, so the old pointer is not used again.
    SplitView* again = window->splitTiles().selectedFilesFromCameraSplitViewList().first();
    split->passcodeCheckFailed(again->wifiCamera());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->passcodeView() != nullptr; }, 2000));
    prompt = split->passcodeView();
    // This time the camera is removed outright, and the prompt object itself must be destroyed, a
    // stricter demand than after the replacement above.
    split->removeSplitCamera(wifi.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewOf<QLabel>(*window, "disableControlLabel")->isHidden());
    EXPECT_EQ(split->passcodeView(), nullptr);
    EXPECT_EQ(shownPrompts(), 0);
    EXPECT_TRUE(prompt.isNull());
}

TEST_F(SplitScreenWindow, CancelOnAPromptClosesOnlyThatPrompt)
{
    auto wifi = std::make_shared<WiFiCamera>();
    wifi->ipAddress = QStringLiteral("127.0.0.1");
    wifi->macAddress = QStringLiteral("A0B1C2D3E4F6");
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(wifi)};
    split->selectedCameraItem(0, 0, true);
    SplitView* tile = window->splitTiles().selectedFilesFromCameraSplitViewList().first();
    // No tile or camera is removed in this test, so it is the Cancel button alone that ends the
    // prompt.
    split->passcodeCheckFailed(tile->wifiCamera());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->passcodeView() != nullptr; }, 2000));
    QPointer<PasscodeView> prompt = split->passcodeView();
    QTest::mouseClick(prompt->cancelButtonIBoutlet, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(prompt.isNull());
    EXPECT_TRUE(viewOf<QLabel>(*window, "disableControlLabel")->isHidden());
    // With the label gone, the topmost child at the button's centre is the button again, so the
    // window's controls take clicks.
    EXPECT_EQ(window->childAt(viewOf<QPushButton>(*window, "expandBtn")->mapTo(window.get(), viewOf<QPushButton>(*window, "expandBtn")->rect().center())),
              viewOf<QPushButton>(*window, "expandBtn"));
}

TEST_F(SplitScreenWindow, DoneRevealsTheLaidOutTilesAndLeavesTheToolbarShown)
{
    pickFiles({image(QStringLiteral("one"), QStringLiteral("a.png"), Qt::red),
               image(QStringLiteral("two"), QStringLiteral("b.png"), Qt::blue)});
    // These actions toggle, so each runs only if its view is hidden. An unconditional call could
    // close what the test needs open.
    if (viewOf<QWidget>(*window, "filesSelectionView")->isHidden())
        split->toggleFilesSelectionView();
    if (viewOf<QWidget>(*window, "toolbar")->isHidden())
        window->expandBtnAction();
    ASSERT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    split->selectedItem(0, 0, true);
    split->selectedItem(1, 0, true);
    // Checking lays the tiles out behind the picker, which stays for more picks.
    EXPECT_FALSE(viewOf<QWidget>(*window, "filesSelectionView")->isHidden());
    // Clicked with the mouse, so it also shows that the panel's button is enabled and wired to the
    // action.
    QTest::mouseClick(window->filesSelectionPanel()->doneButton(), Qt::LeftButton);
    EXPECT_TRUE(viewOf<QWidget>(*window, "filesSelectionView")->isHidden());
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    // Done only puts the panel away; the two tiles stay selected.
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 2);
}

TEST_F(SplitScreenWindow, TheCameraListOffersEveryKnownCameraNotOnlyTheChosenOnes)
{
    auto wifi = std::make_shared<WiFiCamera>();
    wifi->ipAddress = QStringLiteral("127.0.0.1");
    wifi->macAddress = QStringLiteral("A0B1C2D3E4F7");
    wifi->name = QStringLiteral("QorxView Desk");
    // arrDevices() holds the cameras that are known and selectedDevicesList() the chosen ones. The
    // list shows the chosen ones first, so Cam A is cell 0 and the Wi-Fi camera is cell 1.
    GlobalVariables::arrDevices() = {SplitCamera::entry(wifi)};
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(camera(0))};
    split->selectedCameraItem(0, 0, true);
    split->reloadLists();
    ASSERT_EQ(split->splitscreenCameraCollectionView->numberOfItems(), 2);
    auto* offered = static_cast<SplitScreenCell*>(split->splitscreenCameraCollectionView->item(1));
    EXPECT_EQ(offered->titleLbl->text(), QStringLiteral("Desk"));
    // Offered but unchecked, as no tile shows it yet.
    EXPECT_EQ(offered->checkBoxImageName(), QStringLiteral("radio_off"));

    split->selectedCameraItem(1, 0, true);
    // Checking a camera that is only known also adds it to the chosen ones, so that list grows
    // from 1 to 2 along with the tiles.
    EXPECT_EQ(GlobalVariables::selectedDevicesList().size(), 2);
    ASSERT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().size(), 2);
    EXPECT_NE(window->splitTiles().selectedFilesFromCameraSplitViewList().last()->wifiCamera(), nullptr);
    EXPECT_EQ(viewOf<QLabel>(*window, "addCameraCountLabel")->text(), QStringLiteral("2"));
    // TearDown does not touch this list, so the test takes its camera out itself.
    GlobalVariables::arrDevices().clear();
}

TEST_F(SplitScreenWindow, TheSplitPositionPreviewIsDimmedUntilDone)
{
    // The update dims the preview to half, and Done brings it back to full.
    window->updateSplitPositionViews();
    EXPECT_DOUBLE_EQ(ViewAlpha::of(window->filesSelectionPanel()->positionView()), 0.5);
    split->doneBtnAction();
    EXPECT_DOUBLE_EQ(ViewAlpha::of(window->filesSelectionPanel()->positionView()), 1.0);
}

TEST_F(SplitScreenWindow, CancelHidesThePanelWhileTilesShowAndOtherwiseAsksToLeave)
{
    // Records alerts instead of showing them and lets the test answer, so a question to the user
    // cannot block the run.
    FakeAlertDisplay alerts;
    AlertDisplay::setShared(&alerts);
    pickFiles({image(QStringLiteral("one"), QStringLiteral("a.png"), Qt::red)});
    split->selectedItem(0, 0, true);
    if (viewOf<QWidget>(*window, "filesSelectionView")->isHidden())
        split->toggleFilesSelectionView();
    // With a tile on view, Cancel means going back to it: the panel hides and nothing is asked.
    split->cancelBtnAction();
    EXPECT_TRUE(viewOf<QWidget>(*window, "filesSelectionView")->isHidden());
    EXPECT_TRUE(alerts.shown.isEmpty());

    // Unchecking removes the tile at once, so the count is already 0 when Cancel is pressed again.
    split->selectedItem(0, 0, false);
    ASSERT_EQ(SplitScreenState::countOfSelectedFiles(), 0);
    split->cancelBtnAction();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.shown.size() == 1; }, 2000));
    EXPECT_EQ(alerts.shown[0].panel.messageText, QStringLiteral("Exit the split mode"));
    EXPECT_EQ(alerts.shown[0].panel.informativeText,
              QStringLiteral("You will leave this mode and return to camera dashboard."));
    // Nothing of the closing may have started while the question is open; the steps appear only
    // after the answer.
    EXPECT_TRUE(window->closeSteps().isEmpty());
    alerts.answer(0);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !window->closeSteps().isEmpty(); }, 2000));
    // The fake is local to this test, so the shared pointer is taken back before it goes out of
    // scope.
    AlertDisplay::setShared(nullptr);
}

TEST_F(SplitScreenWindow, ThePickerClosedWithoutDoneGivesTheControlsBackAndChangesNothing)
{
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(camera(0))};
    split->presentCameraList();
    ASSERT_NE(split->cameraList(), nullptr);
    EXPECT_FALSE(window->filesSelectionPanel()->doneButton()->isEnabled());
    // A row is ticked but not confirmed, so the chosen cameras must stay as they were.
    split->cameraList()->tableView(split->cameraList()->cameraListTableview, 1);
    QWidget* backdrop = split->cameraList()->parentWidget();
    // A point close to the backdrop's corner lies outside the picker, and a click there closes it
    // without Done.
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(split->cameraList(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->filesSelectionPanel()->doneButton()->isEnabled());
    // Still just the one camera set at the start; the ticked row was dropped.
    EXPECT_EQ(GlobalVariables::selectedDevicesList().size(), 1);
}

// One row of the duplicate table. The text in what names the test case and is printed when it
// fails.
struct ContainsCase {
    const char* what;
    QVariant item;
    QVariantList list;
    bool contained;
};

// Needs no window, since the function under test is static and works on its arguments alone.
class SplitScreenDuplicates : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(SplitScreenDuplicates, SameFileBySameItemNotBySameName)
{
    EXPECT_EQ(CameraFullScreenSplitScreen::containsSplitScreenItem(GetParam().item, GetParam().list),
              GetParam().contained)
        << GetParam().what;
}

// Without an ID the key is left out altogether, so the item can be compared only by its name.
QVariantMap driveItem(const char* name, const char* fileID = nullptr)
{
    QVariantMap item{{QStringLiteral("name"), QString::fromLatin1(name)}};
    if (fileID)
        item.insert(QStringLiteral("fileID"), QString::fromLatin1(fileID));
    return item;
}

// Local files match by full path. Drive items match by ID when they have one: F1 matches F1
// although the names differ, and F2 does not match F1 although the names are equal. The name
// decides only between items without IDs, and a local file does not match a Drive item even under
// the same name.
INSTANTIATE_TEST_SUITE_P(
    Items, SplitScreenDuplicates,
    ::testing::Values(
        ContainsCase{"same path", QUrl::fromLocalFile(QStringLiteral("/lib/a/page.png")),
                     {QUrl::fromLocalFile(QStringLiteral("/lib/a/page.png"))}, true},
        ContainsCase{"same name, other folder", QUrl::fromLocalFile(QStringLiteral("/lib/b/page.png")),
                     {QUrl::fromLocalFile(QStringLiteral("/lib/a/page.png"))}, false},
        ContainsCase{"same Drive file", driveItem("page.png", "F1"), {driveItem("copy.png", "F1")}, true},
        ContainsCase{"other Drive file of the same name", driveItem("page.png", "F2"), {driveItem("page.png", "F1")},
                     false},
        ContainsCase{"Drive items without ids by name", driveItem("page.png"), {driveItem("page.png")}, true},
        ContainsCase{"a file never matches a Drive item", QUrl::fromLocalFile(QStringLiteral("/lib/page.png")),
                     {driveItem("page.png")}, false},
        ContainsCase{"empty list", driveItem("page.png", "F1"), {}, false}),
    CaseName::by([](const ContainsCase& c) { return c.what; }));

} // namespace

// Guards against a view left lying over the button once the panel has closed, which calling the
// button's action directly would not notice.
TEST_F(SplitScreenWindow, TheCollapseButtonTakesAClickAtItsPlaceAfterDone)
{
    pickFiles({image(QStringLiteral("one"), QStringLiteral("a.png"), Qt::red),
               image(QStringLiteral("two"), QStringLiteral("b.png"), Qt::blue)});
    split->selectedItem(0, 0, true);
    split->selectedItem(1, 0, true);
    split->doneBtnAction();
    // The layout must have settled before the button's position is measured.
    window->show();
    QApplication::processEvents();
    // What the pointer hits at the button's centre is the button itself, not a view lying over it.
    const QPoint centre = viewOf<QPushButton>(*window, "expandBtn")->mapTo(window.get(), viewOf<QPushButton>(*window, "expandBtn")->rect().center());
    EXPECT_EQ(window->childAt(centre), viewOf<QPushButton>(*window, "expandBtn"));
    // Either starting state is fine; the test asks only that one click flips it.
    const bool hidden = viewOf<QWidget>(*window, "toolbar")->isHidden();
    QTest::mouseClick(viewOf<QPushButton>(*window, "expandBtn"), Qt::LeftButton);
    EXPECT_NE(viewOf<QWidget>(*window, "toolbar")->isHidden(), hidden);
}
