// The home window opens the live window through the segue "CameraFullScreen" and gets its camera grid back when
// the live window closes: the hand-backs reach the home window by name.
#include "LiveWindowFixture.h"
#include "core/GlobalVariables.h"
#include "store/GlobalObjects.h"
#include "fakes/LiveWindowViews.h"

#include "app/HomeVC.h"
#include "widgets/Coordinator.h"

#include <QPushButton>
#include <QTest>

TEST_F(LiveWindowTest, HomeWindowOpensTheLiveWindowAndIsToldWhenItCloses)
{
    Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
    Coordinator::resetShared();
    Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("CameraFullScreenVC"),
                                         [this] {
                                             return new CameraFullScreenVC(GlobalVariables::cameraDirectory(),
                                                                           GlobalVariables::liveSession(),
                                                                           GlobalVariables::interfaceFlags(), GlobalObjects::shared(), uploader);
                                         });
    HomeVC home;
    home.resize(1200, 800);
    home.show();
    auto camera = offlineWiFiCamera();
    GlobalVariables::selectedCamera() = camera;
    isCameraFullScreenOpen() = true;
    ASSERT_TRUE(home.performSegue(QStringLiteral("CameraFullScreen"), nullptr));
    // Built at once and shown in the event loop's next turn.
    QPointer<CameraFullScreenVC> live;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (live = home.window()->findChild<CameraFullScreenVC*>()); }));
    EXPECT_TRUE(live->isVisible());
    EXPECT_EQ(live->delegate(), &home);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return live->mainTile() != nullptr; }));
    EXPECT_EQ(live->mainTile()->wifiCamera(), camera.get());

    QTest::mouseClick(viewOf<QPushButton>(*live, "closeBtn"), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return live.isNull(); }));
    EXPECT_FALSE(isCameraFullScreenOpen());
    EXPECT_FALSE(GlobalVariables::selectedCamera());
    Coordinator::resetShared();
}
