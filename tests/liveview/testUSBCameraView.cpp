#include "liveview/USBCameraView.h"

#include <QLayout>

#include <gtest/gtest.h>

// The view fills itself from its form: the capture area under it holds the still's image view and the annotation
// view, all shown, the image view empty.
TEST(USBCameraView, FillsItselfFromItsForm)
{
    QWidget window;
    auto* view = new USBCameraView(&window);
    ASSERT_TRUE(view->topView);
    ASSERT_TRUE(view->captureView);
    ASSERT_TRUE(view->usbAnnotationImagaView);
    ASSERT_TRUE(view->annotationView);
    EXPECT_TRUE(view->isAncestorOf(view->captureView));
    EXPECT_EQ(view->usbAnnotationImagaView->parentWidget(), view->captureView.data());
    EXPECT_EQ(view->annotationView->parentWidget(), view->captureView.data());
    EXPECT_TRUE(view->captureView->isVisibleTo(view));
    EXPECT_TRUE(view->usbAnnotationImagaView->isVisibleTo(view));
    EXPECT_TRUE(view->annotationView->isVisibleTo(view));
    EXPECT_TRUE(view->usbAnnotationImagaView->pixmap().isNull());
    EXPECT_EQ(view->delegate, nullptr);

    // Sized with the window's layout, the capture area follows.
    view->resize(320, 240);
    view->layout()->activate();
    view->topView->layout()->activate();
    EXPECT_EQ(view->captureView->size(), QSize(320, 240));
}
