/*
 * Drives HomeVC with simulated clicks, key presses, window closes and posted notifications, then
 * reads back its widgets and the shared state it leaves. HomeFixture renews the Preferences,
 * NotificationCenter and Coordinator singletons before a test; GlobalVariables and GlobalObjects
 * are not renewed there, so what one test leaves in them can reach the next in the same process.
 * Screens have to be registered with the Coordinator before HomeVC opens them. Effects that travel
 * through the event queue are checked after settle(), and the destruction of a dialog after
 * TestEnvironment::waitFor.
 */
#include <QApplication>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/HomeVC.h"
#include "cloud/SampleMSALAuthentication.h"
#include "core/GlobalVariables.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "store/GlobalObjects.h"
#include "support/TestEnvironment.h"
#include "ui_HomeVC.h"
#include "widgets/Coordinator.h"

namespace {
// Stand-in for the agreement sheet.
class LicenseAgreementVC : public QWidget {
    Q_OBJECT
};

// Stand-ins for the dialogs the Cameras tab opens: they close only through the window (no buttons of their own).
class AddCameraVC : public QWidget {
    Q_OBJECT
public:
    // Q_INVOKABLE enters the method in the meta-object, so it can be called by name without this
    // class being known; the delegate passed in is ignored.
    Q_INVOKABLE void setDelegate(QObject*) {}
};
class CameraInfoVC : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void setDelegate(QObject*) {}
};

struct HomeFixture : ::testing::Test {
    void SetUp() override
    {
        Preferences::resetShared();
        NotificationCenter::resetShared();
        Coordinator::resetShared();
        // With the agreement already accepted, a HomeVC does not bring up the sheet.
        // AgreementSheetOnlyUntilAccepted removes the key again for its second half.
        Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
    }
    // Makes five passes because handling one event can post others. It does not wait for time to
    // pass, so a result that depends on a longer delay needs waitFor instead.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};
}

TEST_F(HomeFixture, TabsSwitchWithMouseClicks)
{
    HomeVC home;
    home.resize(1200, 800);
    home.show();
    settle();
    auto* ui = home.ui();
    EXPECT_TRUE(ui->camerasContainerView->isVisible());
    // The button of the open tab is disabled, which is how the tests tell the selected tab from
    // the others.
    EXPECT_FALSE(ui->camerasBtn->isEnabled());
    EXPECT_FALSE(ui->searchBtn->isVisible());

    QTest::mouseClick(ui->libraryBtn, Qt::LeftButton);
    settle();
    EXPECT_TRUE(ui->libraryContainerView->isVisible());
    EXPECT_FALSE(ui->camerasContainerView->isVisible());
    EXPECT_FALSE(ui->libraryBtn->isEnabled());
    EXPECT_TRUE(ui->camerasBtn->isEnabled());
    EXPECT_TRUE(ui->libraryUnderlineView->isVisible());
    EXPECT_FALSE(ui->camerasUnderlineView->isVisible());
    EXPECT_TRUE(ui->searchBtn->isVisible());

    // Clicks the label and not settingsBtn: the text beside the button has to switch the tab as
    // well.
    QTest::mouseClick(ui->settingsLbl, Qt::LeftButton);
    settle();
    EXPECT_TRUE(ui->settingsContainerView->isVisible());
    EXPECT_EQ(home.topTabbarIndex, 2);
    EXPECT_FALSE(ui->searchBtn->isVisible());
    EXPECT_TRUE(GlobalVariables::isHomeShown());

    // Empty tabs show their title.
    EXPECT_EQ(home.tabContainer(2)->findChild<QLabel*>("emptyTabTitle")->text(), "Settings");
}

TEST_F(HomeFixture, UnknownTitleHidesEveryContainer)
{
    HomeVC home;
    home.show();
    settle();
    auto* ui = home.ui();
    // The title alone decides which container is shown. "Elsewhere" matches none of the three, so
    // even the Cameras container, visible at the start, ends up hidden.
    home.buttonClicked(ui->camerasUnderlineView, ui->camerasBtn, ui->libraryUnderlineView, ui->libraryBtn,
                       ui->settingsUnderlineView, ui->settingsBtn, "Elsewhere", ui->camerasContainerView,
                       ui->libraryContainerView, ui->settingsContainerView, ui->camerasLbl, ui->libraryLbl,
                       ui->settingsLbl);
    settle();
    EXPECT_FALSE(ui->camerasContainerView->isVisible());
    EXPECT_FALSE(ui->libraryContainerView->isVisible());
    EXPECT_FALSE(ui->settingsContainerView->isVisible());
}

TEST(HomeVCProfile, InitialFollowsTheLoginKind)
{
    struct Case { std::optional<int> kind; const char* email; const char* initial; };
    for (const Case& c : {Case{2, "ann@example.test", "M"}, Case{4, "Guest", "G"}, Case{7, "ann@example.test", "G"},
                          Case{std::nullopt, "bob@example.test", "B"}, Case{3, "", ""}, Case{-1, "x", "G"}}) {
        EXPECT_EQ(HomeVC::profileInitial(c.kind, c.email), QString(c.initial)) << c.email;
    }
}

TEST_F(HomeFixture, AgreementSheetOnlyUntilAccepted)
{
    int made = 0;
    // The factory counts its calls, so the test sees both that no sheet is made while the consent
    // is stored and that exactly one is made once it is gone.
    Coordinator::shared().registerScreen("Main", "LicenseAgreementVC", [&] {
        ++made;
        return new LicenseAgreementVC;
    });
    {
        HomeVC accepted;
        settle();
        EXPECT_EQ(made, 0);
    }
    Preferences::shared().removeObjectForKey(PreferenceKeys::kIsLicenseAgreement);
    HomeVC home;
    home.show();
    settle();
    EXPECT_EQ(made, 1);
    // The sheet must sit beneath the home window in the object tree, since findChild searches only
    // there.
    EXPECT_NE(home.findChild<LicenseAgreementVC*>(), nullptr);
}

TEST_F(HomeFixture, ProgressPopupIsShownOnceAndDismissEnablesControls)
{
    HomeVC home;
    home.show();
    settle();
    NotificationCenter::shared().post("displayProgress");
    settle();
    // Kept to compare with the popup after the second post: the same pointer means that the second
    // displayProgress did not replace it.
    auto* first = home.cameraProgress();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(home.ui()->libraryBtn->isEnabled());
    NotificationCenter::shared().post("displayProgress");
    settle();
    EXPECT_EQ(home.cameraProgress(), first);
    NotificationCenter::shared().post("dismissProgress");
    settle();
    EXPECT_EQ(home.cameraProgress(), nullptr);
    EXPECT_TRUE(home.ui()->libraryBtn->isEnabled());
    // Without a popup, dismissing only re-enables.
    NotificationCenter::shared().post("dismissProgress");
    settle();
    EXPECT_TRUE(home.ui()->libraryBtn->isEnabled());
}

TEST_F(HomeFixture, ClosingTheLiveViewTwiceLeavesOneCheckTimer)
{
    // Set before the HomeVC is made and put back to 1.0 at the end, because the scale is static
    // and would otherwise stay in force for later tests.
    Timing::setScale(0.001);
    HomeVC home;
    home.dismissCameraFullScreenViewAndUploadCapturedContents(false);
    home.dismissCameraFullScreenViewAndUploadCapturedContents(false);
    settle();
    // The conditional binds more loosely than &&, so a timer adds 1 only if it is running and is
    // also the one HomeVC currently names as its check timer.
    int active = 0;
    for (QTimer* t : home.findChildren<QTimer*>())
        active += t->isActive() && t == home.automaticUploadStatusTimer() ? 1 : 0;
    EXPECT_EQ(active, 1);
    home.performSignOut();
    EXPECT_EQ(home.automaticUploadStatusTimer(), nullptr);
    Timing::setScale(1.0);
}

TEST_F(HomeFixture, UploadBarDismissedWithoutBarStillEmptiesTheLists)
{
    HomeVC home;
    auto& shared = GlobalObjects::shared();
    // The total is 5 although the list holds two paths, so the zero expected below cannot come
    // from counting the list; the total itself has to be cleared.
    shared.uploadDriveDataSource = {"/a", "/b"};
    shared.totalfilestoUpload = 5;
    shared.isUploadOperationInProgress = true;
    int dismissed = 0;
    QObject probe;
    // Counts the notification that would tell a bar to go. No bar was opened here, so the count
    // must stay 0 while the lists are still emptied.
    NotificationCenter::shared().addObserver("DismissBottomBar", &probe, [&](const Notification&) { ++dismissed; });
    home.dismissUploadBar();
    EXPECT_TRUE(shared.uploadDriveDataSource.isEmpty());
    EXPECT_EQ(shared.totalfilestoUpload, 0);
    EXPECT_FALSE(shared.isUploadOperationInProgress);
    EXPECT_EQ(dismissed, 0);
}

TEST_F(HomeFixture, SignOutWithoutSignInScreenContinuesAsGuest)
{
    HomeVC home;
    GlobalObjects::shared().emailString = "ann@example.test";
    GlobalVariables::arrDevices() = {QVariant("camera")};
    home.performSignOut();
    settle();
    EXPECT_TRUE(GlobalVariables::arrDevices().isEmpty());
    // 4 is the kind that goes with "Guest" in the table of InitialFollowsTheLoginKind.
    EXPECT_EQ(Preferences::shared().integerForKey(PreferenceKeys::kLoginType), 4);
}

// The next start must not take the signed-out Microsoft account as still signed in.
TEST_F(HomeFixture, SigningOutForgetsTheRememberedMicrosoftAccount)
{
    HomeVC home;
    Preferences::shared().setValue(SampleMSALAuthentication::signedInAccountKey(), QStringLiteral("home-account-1"));
    home.performSignOut();
    settle();
    EXPECT_TRUE(Preferences::shared().stringForKey(SampleMSALAuthentication::signedInAccountKey()).isEmpty());
}

// However a dialog of the Cameras tab closes, the home window gets its controls back (and the grid, which the
// information dialog hides), and the add button works again.
TEST_F(HomeFixture, ADialogClosedByTheWindowOrEscapeHandsTheHomeWindowBack)
{
    Coordinator::shared().registerScreen("Main", "AddCameraVC", [] { return new AddCameraVC; });
    Coordinator::shared().registerScreen("Main", "CameraInfoVC", [] { return new CameraInfoVC; });
    struct Route {
        const char* segue;
        bool escape;
    };
    // Takes both dialogs through both ways of closing, with a new HomeVC for each of the four
    // routes, so nothing a route leaves in the window can help the next.
    for (const Route route : {Route{"AddCamera", true}, Route{"AddCamera", false}, Route{"CameraInfo", true},
                              Route{"CameraInfo", false}}) {
        SCOPED_TRACE(std::string(route.segue) + (route.escape ? " escape" : " close"));
        HomeVC home;
        home.resize(1200, 800);
        home.show();
        settle();
        // Gives the Cameras tab a visible widget under the object name cameraCV, for the
        // information dialog to hide and its closing to bring back.
        auto* cameraCV = new QWidget(home.tabScreen(0));
        cameraCV->setObjectName("cameraCV");
        cameraCV->show();
        GlobalVariables::isPopupShown() = true; // as the grid's add button leaves it
        ASSERT_TRUE(home.performSegue(route.segue));
        // findChild matches on the object name, so the dialog must carry the name that
        // destinationOfSegue returns for the segue.
        auto dialog = home.findChild<QWidget*>(HomeVC::destinationOfSegue(route.segue));
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(home.ui()->libraryBtn->isEnabled());
        // The QPointer turns null when the dialog is destroyed, so the wait below asks for its
        // destruction; merely hiding it would not pass.
        QPointer<QWidget> watched(dialog);
        if (route.escape) {
            // Qt shortcuts of a window act only while that window is active, so the dialog is
            // activated before the key is sent.
            QApplication::setActiveWindow(dialog);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        else
            dialog->close();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !watched; }));
        settle();
        EXPECT_TRUE(home.ui()->libraryBtn->isEnabled());
        // The add dialog has to clear the popup flag set above, and the information dialog has to
        // show the grid again. isHidden() reads the widget's own state and does not depend on
        // whether its parents are visible.
        if (QLatin1String(route.segue) == QLatin1String("AddCamera"))
            EXPECT_FALSE(GlobalVariables::isPopupShown());
        else
            EXPECT_FALSE(cameraCV->isHidden());
    }
}

TEST_F(HomeFixture, TabsStayPutWhenTheLibrarySearchComesAndGoes)
{
    HomeVC home;
    home.resize(1200, 800);
    home.show();
    settle();
    auto* ui = home.ui();
    // Mapped to the home window, because x() alone is relative to the direct parent and would miss
    // a shift of the bar that holds the button.
    const int x = ui->camerasBtn->mapTo(&home, QPoint()).x();
    QTest::mouseClick(ui->libraryBtn, Qt::LeftButton);
    settle();
    ASSERT_TRUE(ui->searchBtn->isVisible());
    EXPECT_EQ(ui->camerasBtn->mapTo(&home, QPoint()).x(), x);
    QTest::mouseClick(ui->settingsBtn, Qt::LeftButton);
    settle();
    EXPECT_EQ(ui->camerasBtn->mapTo(&home, QPoint()).x(), x);
}

#include "testHomeVC.moc"
