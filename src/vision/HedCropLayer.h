#pragma once

#include <opencv2/dnn.hpp>

#include <vector>

// The edge network's "Crop" layer: a centre crop of input 0 to the height and width of input 1. OpenCV's own
// Crop takes the top-left corner, which shifts every side output of the edge network against the picture.
class HedCropLayer : public cv::dnn::Layer {
public:
    explicit HedCropLayer(const cv::dnn::LayerParams& params);

    static cv::Ptr<cv::dnn::Layer> create(cv::dnn::LayerParams& params);

    bool getMemoryShapes(const std::vector<cv::dnn::MatShape>& inputs, int requiredOutputs,
                         std::vector<cv::dnn::MatShape>& outputs,
                         std::vector<cv::dnn::MatShape>& internals) const override;
    void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
                 cv::OutputArrayOfArrays internals) override;

    static void crop(const cv::Mat& input, cv::Mat& output, int height, int width);

    // Holds the process-wide registration under "Crop" for its own life; OpenCV's Crop returns afterwards.
    // A failure to register or unregister is written to standard output.
    class Registration {
    public:
        Registration();
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        bool m_registered = false;
    };
};
