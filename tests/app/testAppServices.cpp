#include <gtest/gtest.h>

#include "app/AppServices.h"
#include "core/GlobalVariables.h"
#include "store/GlobalObjects.h"
#include "widgets/BottomBarContext.h"
#include "widgets/SharedFlags.h"

TEST(AppServices, WidgetsSeeTheApplicationsSharedState)
{
    AppServices::install();
    GlobalVariables::isConnectingProgress() = true;
    EXPECT_TRUE(SharedFlags::shared().value(SharedFlags::isConnectingProgress));
    SharedFlags::shared().setValue(SharedFlags::isPopupShown, true);
    EXPECT_TRUE(GlobalVariables::isPopupShown());
    EXPECT_FALSE(SharedFlags::shared().value(SharedFlags::isScreenRecording));

    BottomBarContext::shared().setUploadDriveDataSource({"/home/x/Velmo/a.png"});
    EXPECT_EQ(GlobalObjects::shared().uploadDriveDataSource, QVariantList{"/home/x/Velmo/a.png"});
    GlobalObjects::shared().isUploadOperationInProgress = true;
    EXPECT_TRUE(BottomBarContext::shared().uploadFlag(BottomBarContext::isUploadOperationInProgress));
    GlobalObjects::shared().emailString = "ann@example.test";
    EXPECT_EQ(BottomBarContext::shared().emailString(), "ann@example.test");
    SharedFlags::setShared(nullptr);
    BottomBarContext::setShared(nullptr);
}
