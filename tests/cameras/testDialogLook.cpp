// The camera dialogs' house look: rows in one column of one width, pill buttons in the brand colour. With
// VELMO_SCREENSHOT_DIR set, each dialog and panel is also saved there as a picture.

#include "cameras/AddCameraVC.h"
#include "cameras/CameraInfoVC.h"
#include "cameras/CameraOptionController.h"
#include "cameras/CameraPasscodePanel.h"
#include "cameras/GridEntry.h"
#include "cameras/PasscodeVC.h"

#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"
#include "core/StylePresets.h"
#include "store/CameraManagedObject.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Runs the event loop a fixed five times, because handling one event can post others: a show leads
// to layout, and layout to resizes and repaints. Sizes and positions read before this may not be
// the final ones.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void keepPicture(QWidget* widget, const QString& name)
{
    // An unset variable and an empty one both give an empty string, so an ordinary run returns
    // here without drawing anything.
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Callers change texts and visibility just before asking for a picture, so pending layout work
    // has to run before the grab.
    settle();
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Judges a button by its own style sheet text, not by painted pixels. The sheet must hold the
// brand colour as QColor::name() spells it and a corner radius of half the current height, rounded
// down: a button 37 high needs "border-radius: 18px". Call it once the button has its final
// height, since the expected radius follows from it.
bool isBrandPill(const QPushButton* button)
{
    const QString sheet = button->styleSheet();
    return sheet.contains(StylePresets::brandColour().name()) && sheet.contains(QStringLiteral("border-radius: %1px")
                                                                                    .arg(button->height() / 2));
}

// Tests that touch the application-wide camera state belong in this fixture. The accessors hand
// out shared objects, so whatever a test puts there would stay for the next one; TearDown empties
// them even when an ASSERT has ended the test early.
struct CameraDialogs : ::testing::Test {
    void TearDown() override
    {
        GlobalVariables::arrDevices().clear();
        GlobalVariables::selectedCamera().reset();
        GlobalVariables::openedCameraIdentity().clear();
        CamSocketConnection::resetShared();
    }
};
}

TEST_F(CameraDialogs, InformationRowsShareOneColumnAndTheButtonsArePills)
{
    auto camera = std::make_shared<WiFiCamera>();
    camera->udn = QStringLiteral("5b1e0000-0000-4000-8000-0000000000c1");
    camera->name = QStringLiteral("Room 12");
    camera->model = QStringLiteral("QV-5");
    camera->ipAddress = QStringLiteral("127.0.0.1");
    camera->macAddress = QStringLiteral("A0B1C2D3E4F5");
    // The list is filled first because the opened identity is derived from its first entry, and
    // first() needs a list that is not empty.
    GlobalVariables::arrDevices() = {GridEntry::fromCamera(camera)};
    GlobalVariables::openedCameraIdentity() = GridEntry::identity(GlobalVariables::arrDevices().first());
    CameraInfoVC info(GlobalVariables::cameraDirectory(), GlobalVariables::interfaceFlags());
    info.resize(600, 640);
    info.show();
    settle();
    const QList<QLineEdit*> fields{info.cameraNameText, info.modelNameText, info.ipAddressText, info.ssidText,
                                   info.macAddressText, info.firmwareVersionText, info.passwordTextField};
    // Positions are mapped into the dialog's coordinates, so fields with different parents can
    // still be compared. The camera name field is the reference for left edge, width and height;
    // the top is left out, as rows differ there.
    const QRect first(info.cameraNameText->mapTo(&info, QPoint()), info.cameraNameText->size());
    for (QLineEdit* field : fields) {
        // A hidden field may have no settled geometry, so the test stops here rather than compare
        // meaningless numbers. The object name in the message tells which row failed.
        ASSERT_TRUE(field->isVisible()) << field->objectName().toStdString();
        const QRect at(field->mapTo(&info, QPoint()), field->size());
        EXPECT_EQ(at.left(), first.left()) << field->objectName().toStdString();
        EXPECT_EQ(at.width(), first.width()) << field->objectName().toStdString();
        EXPECT_EQ(at.height(), first.height()) << field->objectName().toStdString();
    }
    EXPECT_TRUE(isBrandPill(info.doneBtn));
    EXPECT_TRUE(isBrandPill(info.cancelBtn));
    keepPicture(&info, QStringLiteral("camera-information"));
}

TEST_F(CameraDialogs, AddCameraAndPasscodePanelsWearTheHouseLook)
{
    AddCameraVC sheet;
    sheet.resize(540, 300);
    sheet.show();
    settle();
    EXPECT_TRUE(isBrandPill(sheet.nextBtn));
    EXPECT_TRUE(isBrandPill(sheet.cancelBtn));
    keepPicture(&sheet, QStringLiteral("add-camera-address"));
    // The later stages are set up by hand, by changing the outlets directly, so no search has to
    // run for their pictures.
    sheet.progressText->setText(QStringLiteral("Looking for a camera at 192.168.1.20…"));
    sheet.progressText->show();
    keepPicture(&sheet, QStringLiteral("add-camera-looking"));
    sheet.progressText->hide();
    // Swaps the address step for the name step: the first view and its button are hidden before
    // the second pair is shown, so the picture holds one step only.
    sheet.addCameraView->hide();
    sheet.nextBtn->hide();
    sheet.saveCameraView->show();
    sheet.connectBtn->show();
    sheet.cameraNameText->setText(QStringLiteral("Room 12"));
    keepPicture(&sheet, QStringLiteral("add-camera-name"));

    // Declared before the panel so that the panel is destroyed first. Should the panel become a
    // child of this widget, the reverse order would make the parent delete an object that lives on
    // the stack.
    QWidget grid;
    grid.resize(900, 560);
    grid.setStyleSheet(QStringLiteral("background: white;"));
    CameraPasscodePanel panel;
    grid.show();
    panel.showAsking();
    panel.showOver(&grid);
    EXPECT_TRUE(isBrandPill(panel.passcodeConnectBtn));
    // The prompt is part of the panel, not a label beside it.
    EXPECT_TRUE(panel.isAncestorOf(panel.promptText));
    keepPicture(&grid, QStringLiteral("passcode-panel-asking"));
    // The same panel goes from asking to refused and is placed over the grid again, so this also
    // covers reuse of a panel already shown.
    panel.showRefused(2);
    panel.showOver(&grid);
    keepPicture(&grid, QStringLiteral("passcode-panel-refused"));

    CameraOptionController filter;
    filter.show();
    settle();
    // Samples one pixel just inside the top left corner, where the background is expected to show.
    EXPECT_EQ(filter.grab().toImage().pixelColor(2, 2), QColor(Qt::white)) << "the filter sits on grey";
    keepPicture(&filter, QStringLiteral("camera-filter"));
}

// The keypad scene: its outlets in order, white keys, pale grey entry, blank and back keys.
TEST(PasscodeKeypad, OutletsAndColours)
{
    PasscodeVC keypad;
    keypad.resize(300, 380);
    keypad.show();
    settle();
    const QStringList names{"bgdView", "passcodeView", "enterPassView", "oneView", "twoView", "threeView",
                            "fourView", "fiveView", "sixView", "sevenView", "eightView", "nineView", "zeroView",
                            "blankView", "backView"};
    // The order of the outlets is part of what is checked: names and colours below are matched by
    // index. The size check comes first and ends the test on a mismatch, which keeps every index
    // in range.
    const QList<QFrame*> outlets = keypad.outlets();
    ASSERT_EQ(outlets.size(), names.size());
    const QColor grey(248, 248, 249);
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(outlets[i]);
        EXPECT_EQ(outlets[i]->objectName(), names[i]);
        // The fill is read from a dynamic property. If it is missing, the result is an invalid
        // QColor, which equals neither white nor grey, so the check fails rather than passing
        // unnoticed.
        const QColor fill = outlets[i]->property("velmoFill").value<QColor>();
        // Index 0 is checked for its corner radius only, not its fill. Index 1 and the digit keys
        // at 3 to 12 must be white; that leaves 2, 13 and 14, the entry, blank and back views, for
        // grey.
        if (i == 0)
            EXPECT_EQ(outlets[i]->property("velmoCornerRadius").toInt(), 5);
        else if (i <= 1 || (i >= 3 && i <= 12))
            EXPECT_EQ(fill, QColor(Qt::white)) << names[i].toStdString();
        else
            EXPECT_EQ(fill, grey) << names[i].toStdString();
    }
    keepPicture(&keypad, QStringLiteral("passcode-keypad"));
}
