/*
 * Tests the centring crop layer at three levels: the crop itself on a plane whose values tell
 * their position, the output shape, and the layer's use in a loaded network while it is
 * registered. The last test tells the centring crop from OpenCV's own by where a bright square
 * ends up.
 */
#include "vision/HedCropLayer.h"

#include "VisionFixtures.h"
#include "support/CaseName.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each value encodes its place: row 1, column 1 holds 1001. This is unambiguous up to 1000
// columns, and a float holds such numbers exactly at the sizes used here.
cv::Mat numberedPlane(int size)
{
    const int shape[] = {1, 1, size, size};
    cv::Mat blob(4, shape, CV_32F);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            blob.ptr<float>(0, 0)[y * size + x] = float(y * 1000 + x);
    return blob;
}

struct CropCase {
    int inputSize;
    int firstRowAndColumn;
};

class CentreCrop : public ::testing::TestWithParam<CropCase> {};

}

// The first row and column are the surplus halved and rounded down: 302 and 303 both start at 1,
// and 303 leaves its extra row and column at the far end.
TEST_P(CentreCrop, TakesTheMiddleWithAnyOddRowAtTheBottomRight)
{
    const cv::Mat input = numberedPlane(GetParam().inputSize);
    cv::Mat output;
    HedCropLayer::crop(input, output, 300, 300);
    ASSERT_EQ(output.dims, 4);
    EXPECT_EQ(output.size[2], 300);
    EXPECT_EQ(output.size[3], 300);
    const int first = GetParam().firstRowAndColumn;
    const float* plane = output.ptr<float>(0, 0);
    EXPECT_EQ(plane[0], float(first * 1000 + first));
    EXPECT_EQ(plane[299 * 300 + 299], float((first + 299) * 1000 + first + 299));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CentreCrop,
                         ::testing::Values(CropCase{302, 1}, CropCase{303, 1}, CropCase{300, 0}),
                         CaseName::by([](const CropCase& c) { return std::to_string(c.inputSize); }));

TEST(HedCropLayer, ShapesItsOutputFromBothInputs)
{
    HedCropLayer layer{cv::dnn::LayerParams()};
    std::vector<cv::dnn::MatShape> outputs;
    std::vector<cv::dnn::MatShape> internals;
    EXPECT_FALSE(layer.getMemoryShapes({{2, 5, 370, 380}, {1, 3, 300, 310}}, 1, outputs, internals));
    // Batch and channels come from the first input, height and width from the second.
    EXPECT_EQ(outputs, (std::vector<cv::dnn::MatShape>{{2, 5, 300, 310}}));
    EXPECT_TRUE(internals.empty());
}

// While registered, a loaded network's Crop layers crop the centre; once the registration ends OpenCV's own
// Crop, which takes the top-left corner, is back.
TEST(HedCropLayer, RegistrationReplacesOpenCVsCropOnlyForItsLife)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const VisionFixtures::NetworkFiles files = VisionFixtures::writePaperNetwork(dir.path());
    // Paper from row and column 100 to 199 of a dark 300 × 300 input; the network pads by 35 before its crop.
    cv::Mat image(300, 300, CV_8UC3, cv::Scalar(60, 60, 60));
    image(cv::Rect(100, 100, 100, 100)).setTo(cv::Scalar(255, 255, 255));
    const cv::Mat blob = cv::dnn::blobFromImage(image, 10.0, cv::Size(300, 300),
                                                cv::Scalar(104.00698793, 116.66876762, 122.67891434));
    // Loads the network anew on each call, so that its Crop layer is the one registered at that
    // moment.
    const auto paperAt = [&](int row, int col) {
        cv::dnn::Net net = cv::dnn::readNet(files.prototxt, files.caffemodel, "");
        net.setInput(blob);
        const cv::Mat out = net.forward();
        return out.ptr<float>(0, 0)[row * 300 + col] > 0.5f;
    };
    {
        HedCropLayer::Registration registration;
        // In the padded map the paper lies from 135 to 234. Cropping the centre takes off 35 and
        // puts it back at 100 to 199, so 110 is inside and 215 is not. Cropping from the top-left
        // leaves it at 135 to 234, which swaps the two answers.
        EXPECT_TRUE(paperAt(110, 110));
        EXPECT_FALSE(paperAt(215, 215));
    }
    EXPECT_FALSE(paperAt(110, 110)) << "OpenCV's own Crop shifts the map by the padding";
    EXPECT_TRUE(paperAt(215, 215));
}
