/*
 * Drives the camera picker by clicking its rows and checks the tabs, the row states and the
 * selection that Done hands over. Most tests fill the global camera list, and where needed the
 * shared selection and the camera to replace, before open() builds the picker. They then compare
 * the picker's own selection with the shared one, which changes only on Done. A recording delegate
 * and fake capture devices and alerts stand in for the surroundings. The globals outlive a test,
 * so the fixture empties them on both sides of it. The last tests use the table and a cell without
 * a picker.
 */
#include "liveview/CameraListTableCellView.h"
#include "liveview/CameraListVC.h"
#include "liveview/CameraListVCDelegate.h"

#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"
#include "core/NotificationCenter.h"
#include "display/CaptureDeviceEntry.h"
#include "display/SplitCamera.h"
#include "widgets/Alert.h"

#include "LiveWindowFixture.h"
#include "support/TestEnvironment.h"
#include "widgets/FakeAlertDisplay.h"
#include "support/CaseName.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A QObject and a USBDeviceControl at once: the picker's lists hold plain QObject pointers, and
// this second base is what marks the camera as USB. QObject has to be the first base for moc, and
// Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class TestUSBCamera : public QObject, public USBDeviceControl {
    Q_OBJECT
public:
    TestUSBCamera(const QString& name, const QString& uniqueID)
    {
        deviceInfo.name = name;
        deviceInfo.modelName = name;
        deviceInfo.uniqueID = uniqueID;
    }
};

// Keeps what the last call passed and counts the calls, so a test can tell one report from none or
// several.
class RecordingDelegate : public CameraListVCDelegate {
public:
    int calls = 0;
    bool fromList = false;
    QVariant replaced;
    QVariantList selectionAtCall;
    void refreshCameraList(bool isFromCameraList, const QVariant& deviceToReplace) override
    {
        ++calls;
        fromList = isFromCameraList;
        replaced = deviceToReplace;
        // Copied during the call, so a test can prove that the picker had already written the
        // shared selection when it called its delegate. Reading the global list after the call
        // would not show that order.
        selectionAtCall = GlobalVariables::selectedDevicesList();
    }
};

// Built without a connection or player, so nothing here reaches a network. It is returned as a
// QObject pointer, the form that names() and the picker's lists use.
std::shared_ptr<QObject> wifiCamera(const QString& name, const QString& mac, bool occupied = false)
{
    auto camera = std::make_shared<WiFiCamera>();
    camera->name = name;
    camera->macAddress = mac;
    camera->ipAddress = QStringLiteral("127.0.0.1");
    if (occupied)
        camera->isOccupied = true;
    return camera;
}

// The braces fill the device in the order of its fields, with the model and ID ahead of the name,
// while the parameters start with the name. The model decides whether the device counts as a web
// cam; most tests leave it at a generic one.
CaptureDevice webCam(const QString& name, const QString& uniqueID, const QString& model = QStringLiteral("Generic"))
{
    return CaptureDevice{QStringLiteral("/dev/null"), model, uniqueID, name};
}

// Keeps order and duplicates, so comparing the result also checks how a list is sorted.
QStringList names(const QList<std::shared_ptr<QObject>>& list)
{
    QStringList result;
    for (const auto& o : list)
        result.append(SplitCamera::displayName(o.get()));
    return result;
}

// The same for a selection, whose entries are QVariants that must first be unwrapped to the camera
// they hold.
QStringList selectedNames(const QVariantList& list)
{
    QStringList result;
    for (const QVariant& v : list)
        result.append(SplitCamera::displayName(SplitCamera::object(v).get()));
    return result;
}

// Each test gets fresh fakes and builds its picker itself through open(), after it has set up the
// global lists.
class CameraPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureDeviceSource::setShared(&captureDevices);
        AlertDisplay::setShared(&alerts);
        GlobalVariables::arrDevices().clear();
        GlobalVariables::selectedDevicesList().clear();
        GlobalVariables::deviceToReplace() = QVariant();
    }
    // The picker goes first, while the fake devices and alerts it may still use are installed.
    // Only then are the shared pointers taken back, since the fakes die with the fixture.
    void TearDown() override
    {
        picker.reset();
        CaptureDeviceSource::setShared(nullptr);
        AlertDisplay::setShared(nullptr);
        Alert::resetShared();
        GlobalVariables::arrDevices().clear();
        GlobalVariables::selectedDevicesList().clear();
        GlobalVariables::deviceToReplace() = QVariant();
    }
    // Call it after filling the globals. The events are processed so that the window is shown and
    // laid out before a test asks for row positions.
    void open()
    {
        picker = std::make_unique<CameraListVC>(GlobalVariables::cameraDirectory());
        picker->setDelegate(&delegate);
        picker->resize(420, 520);
        picker->show();
        QCoreApplication::processEvents();
    }
    // The row counts within the tab now shown, in its sorted order, and not in the order of
    // arrDevices. The click goes to the viewport because item views take their mouse events there,
    // and visualRect() is in viewport coordinates.
    void click(int row)
    {
        QTableWidget* table = picker->cameraListTableview;
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        // A failed assertion returns only from click(); the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(rect.isValid()) << "row " << row;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Like click(), counts rows in the shown tab, so the same number can mean another camera after
    // selectFilter().
    CameraListTableCellView* cell(int row) { return picker->cameraListTableview->cellView(row); }

    FakeDeviceSource captureDevices;
    FakeAlertDisplay alerts;
    RecordingDelegate delegate;
    // Declared after the fakes and the delegate, so it would be destroyed before them even without
    // the reset in TearDown().
    std::unique_ptr<CameraListVC> picker;
};

// An entry that is a plain string stands for no camera and must give no row in any of the four
// tabs.
TEST_F(CameraPicker, EmptyWhenNothingIsKnown)
{
    GlobalVariables::arrDevices().append(QStringLiteral("CAFE01"));  // access-point placeholder
    open();
    for (QPushButton* tab : {picker->displayBtn, picker->cameraBtn, picker->recordBtn, picker->advanceBtn}) {
        picker->selectFilter(tab);
        EXPECT_EQ(picker->cameraListTableview->rowCount(), 0);
    }
    EXPECT_EQ(picker->youHaveSelecteLabel->text(), QStringLiteral("You have selected:"));
    EXPECT_TRUE(picker->selectedCameraLabel->text().isEmpty());
}

// Checks each tab's list and the order by name. Alpha and alpha differ only in case: the one from
// arrDevices comes ahead of the capture device, and both come before beta although beta was added
// first.
TEST_F(CameraPicker, TabsListByKindAndSortByNameStably)
{
    auto beta = wifiCamera(QStringLiteral("beta"), QStringLiteral("AA-BB-CC-00-00-01"));
    auto alphaUsb = std::make_shared<TestUSBCamera>(QStringLiteral("Alpha"), QStringLiteral("usb-1"));
    GlobalVariables::arrDevices() = {SplitCamera::entry(beta), QStringLiteral("CAFE01"), SplitCamera::entry(alphaUsb)};
    // The second device carries a model that isWebCam() rejects, so it appears in neither the web
    // cam list nor the list of all cameras: three rows, not four.
    captureDevices.devices = {webCam(QStringLiteral("alpha"), QStringLiteral("cam-9")),
                              webCam(QStringLiteral("Maker optical"), QStringLiteral("cam-1"),
                                     QStringLiteral("UVC Camera VendorID_3466 ProductID_2064"))};
    open();
    EXPECT_EQ(names(picker->allCameraListDevices),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(names(picker->wifiCameraListDevices), QStringList{QStringLiteral("beta")});
    EXPECT_EQ(names(picker->usbCameraListDevices), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(names(picker->webCamCameraListDevices), QStringList{QStringLiteral("alpha")});
    EXPECT_EQ(picker->cameraListTableview->rowCount(), 3);
    // The default tab shows all three cameras; this one keeps only the Wi-Fi camera, so row 0
    // changes from Alpha to beta.
    picker->selectFilter(picker->cameraBtn);
    EXPECT_EQ(picker->cameraListTableview->rowCount(), 1);
    EXPECT_EQ(cell(0)->cameraNameTextField->text(), QStringLiteral("beta"));
}

// The model text is both the input and the source of the generated test's name.
struct WebCamCase {
    const char* model;
    bool isWebCam;
};
class WebCamRule : public ::testing::TestWithParam<WebCamCase> {};
// Only the model is varied; the name and ID are fixed, so the result can come from nothing else.
TEST_P(WebCamRule, OnlyTheMakersDocumentCamerasAreNotWebCams)
{
    EXPECT_EQ(CameraListVC::isWebCam(webCam(QStringLiteral("x"), QStringLiteral("u"), QString::fromLatin1(GetParam().model))),
              GetParam().isWebCam);
}
// The rows sit on both sides of the rule's edges: product 4097 is no web cam but 4098 is, 4101 is
// but 4143 is not, and 9729 is not but 9730 is. Product 2064 under another vendor, a product ID
// that is no number and a model without IDs all count as web cams.
INSTANTIATE_TEST_SUITE_P(
    Products, WebCamRule,
    ::testing::Values(WebCamCase{"UVC Camera VendorID_3466 ProductID_2064", false},
                      WebCamCase{"UVC Camera VendorID_3466 ProductID_2095", false},
                      WebCamCase{"UVC Camera VendorID_3466 ProductID_4097", false},
                      WebCamCase{"UVC Camera VendorID_3466 ProductID_4098", true},
                      WebCamCase{"UVC Camera VendorID_3466 ProductID_4101", true},
                      WebCamCase{"UVC Camera VendorID_3466 ProductID_4143", false},
                      WebCamCase{"UVC Camera VendorID_3466 ProductID_9729", false},
                      WebCamCase{"UVC Camera VendorID_3466 ProductID_9730", true},
                      WebCamCase{"UVC Camera VendorID_3466 ProductID_x", true},
                      WebCamCase{"UVC Camera VendorID_1133 ProductID_2064", true},
                      WebCamCase{"Integrated Camera", true}),
    CaseName::by([](const WebCamCase& c) { return c.model; }));

// Without a camera to replace, a click adds a camera or takes it out again, up to two. The steps
// are A, B, refused C, then A off, which leaves B.
TEST_F(CameraPicker, NormalModeChoosesUpToTwoAndTogglesOff)
{
    auto a = wifiCamera(QStringLiteral("A"), QStringLiteral("00-00-00-00-00-0A"));
    auto b = wifiCamera(QStringLiteral("B"), QStringLiteral("00-00-00-00-00-0B"));
    auto c = wifiCamera(QStringLiteral("C"), QStringLiteral("00-00-00-00-00-0C"));
    GlobalVariables::arrDevices() = {SplitCamera::entry(a), SplitCamera::entry(b), SplitCamera::entry(c)};
    open();
    EXPECT_EQ(cell(0)->occupiedLabel->text(), QStringLiteral("Unused"));
    EXPECT_EQ(cell(0)->checkImageName(), QStringLiteral("Radio - Off"));

    click(0);
    click(1);
    EXPECT_EQ(picker->selectedCameraLabel->text(), QStringLiteral("A, B"));
    EXPECT_EQ(cell(0)->checkImageName(), QStringLiteral("Radio - On"));
    EXPECT_EQ(cell(1)->occupiedLabel->text(), QStringLiteral("Split mode used"));

    click(2);  // a third camera: the limit
    // The alert is waited for, not expected at once, as it may only show after the event loop has
    // run.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.shown.size() == 1; }, 2000));
    EXPECT_EQ(alerts.shown[0].panel.messageText, QStringLiteral("Camera Select"));
    EXPECT_EQ(alerts.shown[0].panel.informativeText, QStringLiteral("The limit for camera selections are reached."));
    // The refused click must leave no trace: the selection is still A and B, row 2 is unmarked and
    // no change is left pending.
    EXPECT_EQ(selectedNames(picker->selectedDevicesList), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(cell(2)->checkImageName(), QStringLiteral("Radio - Off"));
    EXPECT_FALSE(picker->selectionDidChange);

    click(0);  // deselect
    EXPECT_EQ(selectedNames(picker->selectedDevicesList), QStringList{QStringLiteral("B")});
    EXPECT_EQ(cell(0)->occupiedLabel->text(), QStringLiteral("Unused"));
    EXPECT_EQ(cell(0)->checkImageName(), QStringLiteral("Radio - Off"));

    // Nothing reaches the shared selection before Done.
    EXPECT_TRUE(GlobalVariables::selectedDevicesList().isEmpty());
    // Done copies the picker's selection to the shared list and then calls the delegate once. With
    // no camera being replaced, the device passed along is an invalid QVariant.
    picker->donebtnAction();
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_TRUE(delegate.fromList);
    EXPECT_FALSE(delegate.replaced.isValid());
    EXPECT_EQ(selectedNames(delegate.selectionAtCall), QStringList{QStringLiteral("B")});
}

// Starts with three cameras already shared, one over the limit that clicks obey. A click on a
// chosen row would normally remove it, but here the count stays at 3, and Done writes all three
// back.
TEST_F(CameraPicker, MoreThanTwoChosenIgnoresEveryClick)
{
    auto a = wifiCamera(QStringLiteral("A"), QStringLiteral("0A"));
    auto b = wifiCamera(QStringLiteral("B"), QStringLiteral("0B"));
    auto c = wifiCamera(QStringLiteral("C"), QStringLiteral("0C"));
    GlobalVariables::arrDevices() = {SplitCamera::entry(a), SplitCamera::entry(b), SplitCamera::entry(c)};
    GlobalVariables::selectedDevicesList() = GlobalVariables::arrDevices();
    open();
    click(0);
    EXPECT_EQ(picker->selectedDevicesList.size(), 3);
    picker->donebtnAction();
    EXPECT_EQ(GlobalVariables::selectedDevicesList().size(), 3);
}

// A and B fill two tiles and A's tile is to get another camera. B must survive every click, while
// the replacement may be changed until Done.
TEST_F(CameraPicker, ReplaceModeSwapsOnlyTheTilesCamera)
{
    auto a = wifiCamera(QStringLiteral("A"), QStringLiteral("0A"));
    auto b = wifiCamera(QStringLiteral("B"), QStringLiteral("0B"));
    auto c = wifiCamera(QStringLiteral("C"), QStringLiteral("0C"));
    auto d = wifiCamera(QStringLiteral("D"), QStringLiteral("0D"));
    GlobalVariables::arrDevices() = {SplitCamera::entry(a), SplitCamera::entry(b), SplitCamera::entry(c),
                                     SplitCamera::entry(d)};
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(a), SplitCamera::entry(b)};
    GlobalVariables::deviceToReplace() = SplitCamera::entry(a);
    open();
    EXPECT_EQ(picker->youHaveSelecteLabel->text(), QStringLiteral("Please select the camera you want to replace"));
    EXPECT_TRUE(picker->selectedCameraLabel->text().isEmpty());
    // B belongs to the other tile and is dimmed to show that it cannot be picked; A, the camera
    // being replaced, keeps full opacity and its row is remembered as the preselected one.
    EXPECT_DOUBLE_EQ(cell(1)->alphaValue(), 0.4);
    EXPECT_DOUBLE_EQ(cell(0)->alphaValue(), 1.0);
    EXPECT_EQ(picker->preSelectedRow, 0);

    // Neither click changes anything: A is the camera already in the tile and B is taken by the
    // other one.
    click(0);
    click(1);
    EXPECT_EQ(selectedNames(picker->selectedDevicesList), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    // C takes A's place, but the order shifts: A is removed and C is added at the end, so A, B
    // becomes B, C.
    click(2);
    EXPECT_EQ(selectedNames(picker->selectedDevicesList), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(cell(0)->checkImageName(), QStringLiteral("Radio - Off"));
    EXPECT_EQ(cell(2)->checkImageName(), QStringLiteral("Radio - On"));
    // A second choice replaces the first one and not B. The selection never grows past two on the
    // way, so no limit alert appears.
    click(3);
    EXPECT_EQ(selectedNames(picker->selectedDevicesList), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
    EXPECT_EQ(cell(2)->checkImageName(), QStringLiteral("Radio - Off"));
    EXPECT_TRUE(alerts.shown.isEmpty());

    picker->donebtnAction();
    ASSERT_EQ(delegate.calls, 1);
    // The delegate receives the newly chosen camera D, not A, which it replaces.
    EXPECT_EQ(SplitCamera::object(delegate.replaced), d);
    // Hiding the picker ends replace mode; otherwise the next picker would open in it.
    picker->hide();
    EXPECT_FALSE(GlobalVariables::deviceToReplace().isValid());
}

// The other tile's camera has to be kept from the selection itself, not from the rows, because the
// shown tab may have no row for it.
TEST_F(CameraPicker, ReplaceModeKeepsTheOtherTilesCameraOutsideTheShownTab)
{
    auto a = wifiCamera(QStringLiteral("A"), QStringLiteral("0A"));
    auto c = wifiCamera(QStringLiteral("C"), QStringLiteral("0C"));
    auto usb = std::make_shared<TestUSBCamera>(QStringLiteral("U"), QStringLiteral("usb-1"));
    GlobalVariables::arrDevices() = {SplitCamera::entry(a), SplitCamera::entry(c), SplitCamera::entry(usb)};
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(a), SplitCamera::entry(usb)};
    GlobalVariables::deviceToReplace() = SplitCamera::entry(a);
    open();
    picker->selectFilter(picker->cameraBtn);  // Wi-Fi only: the USB camera's row is never built
    // The Wi-Fi tab holds A and C, so row 1 is C. It replaces A, and U stays although it is not
    // listed.
    click(1);
    EXPECT_EQ(selectedNames(picker->selectedDevicesList), (QStringList{QStringLiteral("U"), QStringLiteral("C")}));
}

// Occupied is a warning, not a lock.
TEST_F(CameraPicker, OccupiedCamerasShowInRedAndCanBePicked)
{
    auto a = wifiCamera(QStringLiteral("A"), QStringLiteral("0A"), true);
    GlobalVariables::arrDevices() = {SplitCamera::entry(a)};
    open();
    EXPECT_EQ(cell(0)->occupiedLabel->text(), QStringLiteral("Occupied"));
    EXPECT_EQ(cell(0)->occupiedColor(), QColor(235, 87, 87));
    click(0);
    // The occupied text takes precedence over the split mode text that a chosen row would
    // otherwise show; only the check mark reveals the choice.
    EXPECT_EQ(cell(0)->occupiedLabel->text(), QStringLiteral("Occupied"));
    EXPECT_EQ(cell(0)->checkImageName(), QStringLiteral("Radio - On"));
    EXPECT_EQ(picker->selectedDevicesList.size(), 1);
}

TEST_F(CameraPicker, TheCameraThisComputerShowsIsNotOccupied)
{
    // Its own connection makes the camera report itself occupied; that is this computer, not another one.
    auto mine = wifiCamera(QStringLiteral("A"), QStringLiteral("0A"), true);
    // Both cameras report themselves occupied, so the different labels can come only from A being
    // the one selected here.
    auto other = wifiCamera(QStringLiteral("B"), QStringLiteral("0B"), true);
    GlobalVariables::arrDevices() = {SplitCamera::entry(mine), SplitCamera::entry(other)};
    GlobalVariables::selectedDevicesList() = {SplitCamera::entry(mine)};
    GlobalVariables::selectedCamera() = mine;
    open();
    EXPECT_NE(cell(0)->occupiedLabel->text(), QStringLiteral("Occupied"));
    EXPECT_NE(cell(0)->occupiedColor(), QColor(235, 87, 87));
    EXPECT_EQ(cell(1)->occupiedLabel->text(), QStringLiteral("Occupied"));
    // TearDown() does not touch selectedCamera, so without this the camera would stay alive and
    // selected for later tests.
    GlobalVariables::selectedCamera().reset();
}

// A camera that is no longer known must not stay chosen, or Done would hand over a camera that has
// no row. One Wi-Fi camera and one web cam cover both sources.
TEST_F(CameraPicker, VanishedCamerasLeaveTheSelection)
{
    auto a = wifiCamera(QStringLiteral("A"), QStringLiteral("0A"));
    captureDevices.devices = {webCam(QStringLiteral("W"), QStringLiteral("cam-1"))};
    GlobalVariables::arrDevices() = {SplitCamera::entry(a)};
    open();
    click(0);
    click(1);
    ASSERT_EQ(picker->selectedDevicesList.size(), 2);

    GlobalVariables::arrDevices().clear();
    captureDevices.devices.clear();
    // Emptying the sources alone is not enough; this notification makes the picker read them
    // again. The results are checked straight after it, without running the event loop.
    NotificationCenter::shared().post(QStringLiteral("updateCameralistVCTableview"));
    EXPECT_TRUE(picker->selectedDevicesList.isEmpty());
    EXPECT_TRUE(picker->selectedCameraLabel->text().isEmpty());
    EXPECT_EQ(picker->cameraListTableview->rowCount(), 0);
}

// Closing drops the replace request but does not write the selection or call the delegate, so the
// caller sees nothing of a cancelled choice.
TEST_F(CameraPicker, ClosingWithoutDoneKeepsTheSharedSelection)
{
    auto a = wifiCamera(QStringLiteral("A"), QStringLiteral("0A"));
    GlobalVariables::arrDevices() = {SplitCamera::entry(a)};
    GlobalVariables::deviceToReplace() = SplitCamera::entry(a);
    open();
    picker->hide();
    EXPECT_TRUE(GlobalVariables::selectedDevicesList().isEmpty());
    EXPECT_FALSE(GlobalVariables::deviceToReplace().isValid());
    EXPECT_EQ(delegate.calls, 0);
}

// Uses the bare table with a single row, so most of its 300 pixels are empty.
TEST(CameraListRows, PressBelowTheLastRowReportsNothing)
{
    // One object is both data source and click delegate. It is declared before the table, so it
    // outlives the pointers that the table is given.
    struct Source : CameraListTableDataSource, NSTableViewClickableDelegate {
        QList<int> clicks;
        int numberOfRows(CameraListTableView*) override { return 1; }
        CameraListTableCellView* viewFor(CameraListTableView*, int, CameraListTableCellView* reusable) override
        {
            // Handing back the cell offered for reuse avoids a new cell on each reload.
            return reusable ? reusable : new CameraListTableCellView;
        }
        void tableView(CameraListTableView*, int row) override { clicks.append(row); }
    } source;
    CameraListTableView table;
    table.resize(300, 300);
    table.setDataSource(&source);
    table.setClickableDelegate(&source);
    table.reloadData();
    table.show();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(20, 280));
    EXPECT_TRUE(source.clicks.isEmpty());
    // A click on the real row proves that the delegate is connected; without it the empty list
    // above could also mean that no click is ever reported.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(0, 0)).center());
    EXPECT_EQ(source.clicks, QList<int>{0});
}

// draw() flips the check mark only when selectionDidChange is set, and clears that flag again. The
// flag thus means one pending flip, not the state itself: no flag leaves it off, the first flip
// turns it on and the second turns it off.
TEST(CameraListRows, ToggleBuildFlipsTheShownCheckMark)
{
    CameraListTableCellView cell;
    cell.draw();
    EXPECT_EQ(cell.checkImageName(), QStringLiteral("Radio - Off"));
    EXPECT_EQ(cell.occupiedLabel->text(), QStringLiteral("Unused"));
    EXPECT_EQ(cell.borderColor(), QColor(175, 191, 205));
    cell.selectionDidChange = true;
    cell.draw();
    EXPECT_EQ(cell.checkImageName(), QStringLiteral("Radio - On"));
    EXPECT_EQ(cell.occupiedLabel->text(), QStringLiteral("Split mode used"));
    EXPECT_EQ(cell.borderColor(), QColor(78, 56, 155));
    cell.selectionDidChange = true;
    cell.isOccupied = true;
    // The text is set by the test, and draw() must leave it alone for an occupied cell instead of
    // returning it to Unused.
    cell.occupiedLabel->setText(QStringLiteral("Occupied"));
    cell.draw();
    EXPECT_EQ(cell.checkImageName(), QStringLiteral("Radio - Off"));
    EXPECT_EQ(cell.occupiedLabel->text(), QStringLiteral("Occupied"));
    EXPECT_FALSE(cell.selectionDidChange);
    EXPECT_FALSE(cell.isSelected);
}

} // namespace

#include "testCameraPicker.moc"
