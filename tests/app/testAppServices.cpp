/*
 * Writes through BottomBarContext and reads through GlobalObjects, then the other way round, while
 * an AppServices lives. Both must show one state, whichever of the two made the change.
 */
#include <gtest/gtest.h>

#include "app/AppServices.h"
#include "core/GlobalVariables.h"
#include "store/GlobalObjects.h"
#include "widgets/BottomBarContext.h"

TEST(AppServices, WidgetsSeeTheApplicationsSharedState)
{
    AppServices services;
    BottomBarContext::shared().setUploadDriveDataSource({"/home/x/Velmo/a.png"});
    EXPECT_EQ(GlobalObjects::shared().uploadDriveDataSource, QVariantList{"/home/x/Velmo/a.png"});
    GlobalObjects::shared().isUploadOperationInProgress = true;
    EXPECT_TRUE(BottomBarContext::shared().uploadFlag(BottomBarContext::isUploadOperationInProgress));
    GlobalObjects::shared().emailString = "ann@example.test";
    // Set through GlobalObjects and read through the context.
    EXPECT_EQ(BottomBarContext::shared().emailString(), "ann@example.test");
}
