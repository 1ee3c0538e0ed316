/*
 * Replaces the "Crop" layer of OpenCV's network importer with a centred one while a Registration
 * lives. The factory calls create, getMemoryShapes announces the output size, and forward hands
 * the blobs to crop, which copies plane by plane.
 */
#include "HedCropLayer.h"

#include "VisionLog.h"

namespace {
const char* const kCropType = "Crop";
}

HedCropLayer::HedCropLayer(const cv::dnn::LayerParams& params)
{
    setParamsFrom(params);
}

cv::Ptr<cv::dnn::Layer> HedCropLayer::create(cv::dnn::LayerParams& params)
{
    return cv::Ptr<cv::dnn::Layer>(new HedCropLayer(params));
}

bool HedCropLayer::getMemoryShapes(const std::vector<cv::dnn::MatShape>& inputs, int,
                                   std::vector<cv::dnn::MatShape>& outputs, std::vector<cv::dnn::MatShape>&) const
{
    CV_Assert(inputs.size() >= 2 && inputs[0].size() == 4 && inputs[1].size() == 4);
    // Batch and channel counts come from input 0, only height and width from input 1. False tells
    // OpenCV that the output cannot share the input's memory.
    outputs.assign(1, cv::dnn::MatShape{inputs[0][0], inputs[0][1], inputs[1][2], inputs[1][3]});
    return false;
}

void HedCropLayer::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr,
                           cv::OutputArrayOfArrays)
{
    std::vector<cv::Mat> inputs;
    std::vector<cv::Mat> outputs;
    inputsArr.getMatVector(inputs);
    outputsArr.getMatVector(outputs);
    CV_Assert(inputs.size() >= 2 && !outputs.empty());
    crop(inputs[0], outputs[0], inputs[1].size[2], inputs[1].size[3]);
}

void HedCropLayer::crop(const cv::Mat& input, cv::Mat& output, int height, int width)
{
    CV_Assert(input.dims == 4 && input.type() == CV_32F);
    const int batches = input.size[0];
    const int channels = input.size[1];
    const int inHeight = input.size[2];
    const int inWidth = input.size[3];
    CV_Assert(height <= inHeight && width <= inWidth);
    // Half the surplus goes off each side: 70 rows cut to 64 start at row 3. An odd surplus rounds
    // down, so 67 rows cut to 64 start at row 1.
    const int ystart = (inHeight - height) / 2;
    const int xstart = (inWidth - width) / 2;
    const int shape[] = {batches, channels, height, width};
    output.create(4, shape, CV_32F);
    for (int n = 0; n < batches; ++n) {
        for (int c = 0; c < channels; ++c) {
            const cv::Mat plane(inHeight, inWidth, CV_32F, const_cast<float*>(input.ptr<float>(n, c)));
            // A header over the output blob's own memory. Its size and type match the cropped
            // range, so copyTo writes there and allocates nothing.
            cv::Mat target(height, width, CV_32F, output.ptr<float>(n, c));
            plane(cv::Range(ystart, ystart + height), cv::Range(xstart, xstart + width)).copyTo(target);
        }
    }
}

HedCropLayer::Registration::Registration()
{
    try {
        cv::dnn::LayerFactory::registerLayer(kCropType, &HedCropLayer::create);
        m_registered = true;
    } catch (const cv::Exception& e) {
        visionLog(e.what());
    }
}

HedCropLayer::Registration::~Registration()
{
    if (!m_registered)
        return;
    // A destructor must not let an exception out, or the program ends.
    try {
        cv::dnn::LayerFactory::unregisterLayer(kCropType);
    } catch (const cv::Exception& e) {
        visionLog(e.what());
    }
}
