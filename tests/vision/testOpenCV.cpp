/*
 * Checks the layer between Qt images and the OpenCV engines. The image tests push small synthetic
 * pictures through matToImage and imageToMat and look at size, format and channel order. The
 * engine tests start an engine through a preference or explicit paths, read the status or message
 * it gives, and release it again. The engines and the preferences are shared by the whole process,
 * so a test that sets a path removes it and a test that starts an engine frees it.
 */
#include "vision/OpenCV.h"
#include "vision/VisionEntryPoints.h"

#include "VisionFixtures.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "support/TestEnvironment.h"

#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VisionFixtures;

TEST(OpenCVImages, AResultArrivesAsAnImageOfItsPixelSizeWithRedAndBlueInPlace)
{
    // cv::Mat takes rows before columns, so 704 by 1004 here must come out as QSize(1004, 704).
    // Scalars are in blue, green, red order.
    cv::Mat bgr(704, 1004, CV_8UC3, cv::Scalar(255, 0, 0)); // blue
    bgr(cv::Rect(0, 0, 10, 10)).setTo(cv::Scalar(0, 0, 255)); // red corner
    const QImage image = OpenCV::matToImage(bgr);
    EXPECT_EQ(image.size(), QSize(1004, 704));
    // The format the window draws without converting it on every paint.
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixelColor(500, 500), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    // One grey channel is spread over all three colours: 9 becomes (9, 9, 9).
    EXPECT_EQ(OpenCV::matToImage(cv::Mat(4, 4, CV_8UC1, cv::Scalar(9))).pixelColor(1, 1), QColor(9, 9, 9));
    // Four channels are not converted; the answer is a null image, which a caller can test for.
    EXPECT_TRUE(OpenCV::matToImage(cv::Mat(4, 4, CV_8UC4)).isNull());
}

TEST(OpenCVImages, AHighResolutionImageReachesTheEngineAtItsPixelSize)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    // A ratio of 2 makes the logical size 100 x 50. The matrix must still have the 200 x 100
    // stored pixels.
    image.setDevicePixelRatio(2.0);
    const cv::Mat matrix = OpenCV::imageToMat(image);
    EXPECT_EQ(matrix.size(), cv::Size(200, 100));
    EXPECT_EQ(matrix.at<cv::Vec3b>(50, 50), cv::Vec3b(0, 0, 255));
}

TEST(OpenCVEngines, WithoutTheTrainedEdgeNetworkCorrectionSaysItIsUnavailable)
{
    // The preference outlives this test, so it is removed again below.
    Preferences::shared().setValue(OpenCV::kCaffemodelPathKey, QStringLiteral("/nonexistent/hed.caffemodel"));
    const QString message = OpenCV::initAutomaticCorrection();
    EXPECT_TRUE(message.contains(QStringLiteral("unavailable"))) << message.toStdString();
    // A release that answers -1 shows that the failed start left no engine running.
    EXPECT_EQ(ExpReleaseAutomaticCorrection(), -1);
    Preferences::shared().removeObjectForKey(OpenCV::kCaffemodelPathKey);
}

// The message names the file that is missing: the edge network's description, not its trained weights.
TEST(OpenCVEngines, AMissingPrototxtIsNamedAsSuch)
{
    // The test needs the description to be absent; an empty path means it was not found.
    if (!OpenCV::resourcePath(QStringLiteral("deploy.prototxt")).isEmpty())
        GTEST_SKIP() << "the edge network's description is installed beside this test";
    QTemporaryDir dir;
    const NetworkFiles paper = writePaperNetwork(dir.path());
    Preferences::shared().setValue(OpenCV::kCaffemodelPathKey, QString::fromStdString(paper.caffemodel));
    const QString message = OpenCV::initAutomaticCorrection();
    Preferences::shared().removeObjectForKey(OpenCV::kCaffemodelPathKey);
    EXPECT_TRUE(message.contains(QStringLiteral("deploy.prototxt"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("caffemodel"))) << message.toStdString();
    EXPECT_EQ(ExpReleaseAutomaticCorrection(), -1);
}

TEST(OpenCVEngines, EachResultIsPostedOnTheMainThread)
{
    QObject context;
    QImage received;
    bool onMainThread = false;
    // The observer writes to the locals above by reference, so they have to outlive the delivery
    // waited for below.
    NotificationCenter::shared().addObserver(OpenCV::kRefreshFetchDidDetectNotification, &context,
                                             [&](const Notification& n) {
                                                 onMainThread = isMainThread();
                                                 received = n.object.value<QImage>();
                                             });
    ASSERT_NE(ExpInitSuperResolutionWithPaths(1, &OpenCV::postSuperResolutionResult,
                                              modelPath("ESPCN_x2.pb").c_str(), modelPath("ESPCN_x3.pb").c_str(),
                                              modelPath("ESPCN_x4.pb").c_str()),
              -1);
    QImage frame(32, 24, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    OpenCV::makeIncreasesResolution(frame);
    // The result is delivered later, not during the call, so the test waits until the image is no
    // longer null.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !received.isNull(); }));
    EXPECT_TRUE(onMainThread);
    // The frame comes back enlarged four times: 32 x 4 = 128 and 24 x 4 = 96.
    EXPECT_EQ(received.size(), QSize(128, 96));
    OpenCV::freeIncreasesResolution();
}
