#pragma once

#include <QImage>
#include <QString>

#include <opencv2/core.hpp>

#include <cstdint>

// What the application calls to run the document-vision engines. It finds the network files among the
// application's resources, converts between QImage and 8-bit BGR matrices, and posts every engine result as
// "RefreshFetchDidDetectNotification" (object: the result QImage) on the main thread.
class OpenCV {
public:
    // Start an engine; an empty text when it runs, else why it cannot run, in words for the user.
    static QString initAutomaticCorrection();
    static void freeAutomaticCorrection();
    static void makeAutomaticCorrection(const QImage& image, bool unlock);
    static QString initIncreasesResolution();
    // Why super resolution cannot start (its model files missing, by name), before anything is loaded; empty when
    // the files are there.
    static QString increasesResolutionUnavailable();
    static void freeIncreasesResolution();
    static void makeIncreasesResolution(const QImage& image);

    static cv::Mat imageToMat(const QImage& image);
    // Takes 1 or 3 bytes per pixel (gray or BGR); anything else gives a null image.
    static QImage matToImage(const cv::Mat& matrix);

    static void postAutomaticCorrectionResult(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols);
    static void postSuperResolutionResult(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols);

    // A network file among the resources beside the executable (installed or built); empty when absent.
    static QString resourcePath(const QString& fileName);
    // The trained edge network is not shipped: the preference names its file, else one placed among the resources.
    static QString caffemodelPath();

    static const QString kCaffemodelPathKey;
    static const QString kRefreshFetchDidDetectNotification;
};
