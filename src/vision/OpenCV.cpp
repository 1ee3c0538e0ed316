/*
 * Connects the Qt side to the engines' Exp entry points. An init call resolves the model paths and
 * starts an engine with one of the static post functions as its callback; a make call converts the
 * picture and submits it. Results come back through that callback, are turned into a QImage and
 * are posted from the main thread. Both engines share one notification, so a listener cannot tell
 * from its name which of them produced the picture.
 */
#include "OpenCV.h"

#include "VisionEntryPoints.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <opencv2/imgproc.hpp>

#include <vector>

const QString OpenCV::kCaffemodelPathKey = QStringLiteral("EdgeNetworkModelPath");
const QString OpenCV::kRefreshFetchDidDetectNotification = QStringLiteral("RefreshFetchDidDetectNotification");

namespace {

const QString kPrototxt = QStringLiteral("deploy.prototxt");
const QString kCaffemodel = QStringLiteral("hed_pretrained_bsds.caffemodel");

// The ×2, ×3 and ×4 networks, in that order.
QStringList superResolutionModels()
{
    return {QStringLiteral("ESPCN_x2.pb"), QStringLiteral("ESPCN_x3.pb"), QStringLiteral("ESPCN_x4.pb")};
}

void postResult(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols)
{
    // Stays null when the engine delivers no pixels; the notification is posted all the same, so
    // listeners must cope with a null image. matToImage writes into the QImage's own memory, so
    // the lambda carries no pointer into the engine's buffer.
    QImage image;
    if (pixels && rows > 0 && cols > 0)
        image = OpenCV::matToImage(cv::Mat(rows, cols, CV_8UC3, pixels));
    onMain([image] {
        NotificationCenter::shared().post(OpenCV::kRefreshFetchDidDetectNotification, QVariant::fromValue(image));
    });
}

// Hands the picture to entry as BGR, or does nothing for a null image. The matrix comes fresh from
// cvtColor, so its rows lie back to back and data, rows and cols describe it fully. It lives only
// until entry returns.
void submit(const QImage& image, const std::function<void(const cv::Mat&)>& entry)
{
    const cv::Mat matrix = OpenCV::imageToMat(image);
    if (!matrix.empty())
        entry(matrix);
}

}

QString OpenCV::initAutomaticCorrection()
{
    const QString prototxt = resourcePath(kPrototxt);
    const QString caffemodel = caffemodelPath();
    if (prototxt.isEmpty() || caffemodel.isEmpty()) {
        // Named by what is missing: the description ships with Velmo, the trained weights do not.
        QStringList missing;
        if (prototxt.isEmpty())
            missing << kPrototxt;
        if (caffemodel.isEmpty())
            missing << kCaffemodel;
        return QCoreApplication::translate("OpenCV", "Curve-flatten correction is unavailable: the edge network "
                                                     "model (%1) is not installed.")
            .arg(missing.join(QStringLiteral(", ")));
    }
    // The toUtf8 temporaries last until the end of this whole statement, so the path pointers are
    // good during the call and not after it.
    const std::int32_t status = ExpInitAutomaticCorrectionWithPaths(
        1, &OpenCV::postAutomaticCorrectionResult, prototxt.toUtf8().constData(), caffemodel.toUtf8().constData());
    // Only -1 counts as failure; any other status is reported as a running engine.
    if (status == -1)
        return QCoreApplication::translate("OpenCV", "Curve-flatten correction is unavailable: the edge network "
                                                     "model could not be loaded.");
    return {};
}

void OpenCV::freeAutomaticCorrection()
{
    ExpReleaseAutomaticCorrection();
}

void OpenCV::makeAutomaticCorrection(const QImage& image, bool unlock)
{
    submit(image, [unlock](const cv::Mat& m) { ExpAutomaticCorrection(m.data, m.rows, m.cols, unlock ? 1 : 0); });
}

QString OpenCV::increasesResolutionUnavailable()
{
    // Collects every absent file, so the user sees the full list at once and not just the first
    // name.
    QStringList missing;
    for (const QString& name : superResolutionModels())
        if (resourcePath(name).isEmpty())
            missing << name;
    if (missing.isEmpty())
        return {};
    return QCoreApplication::translate("OpenCV", "Super resolution is unavailable: its model files (%1) are missing.")
        .arg(missing.join(QStringLiteral(", ")));
}

QString OpenCV::initIncreasesResolution()
{
    if (const QString missing = increasesResolutionUnavailable(); !missing.isEmpty())
        return missing;
    const QStringList models = superResolutionModels();
    // The positions follow the order of superResolutionModels: 0 is the ×2 network, 1 the ×3 and 2
    // the ×4.
    const QString x2 = resourcePath(models.at(0));
    const QString x3 = resourcePath(models.at(1));
    const QString x4 = resourcePath(models.at(2));
    const std::int32_t status =
        ExpInitSuperResolutionWithPaths(1, &OpenCV::postSuperResolutionResult, x2.toUtf8().constData(),
                                        x3.toUtf8().constData(), x4.toUtf8().constData());
    return status == -1 ? QCoreApplication::translate("OpenCV", "Super resolution is unavailable: its model files "
                                                                "are damaged.")
                        : QString();
}

void OpenCV::freeIncreasesResolution()
{
    ExpReleaseSuperResolution();
}

void OpenCV::makeIncreasesResolution(const QImage& image)
{
    // The scale is fixed at 4 here, though starting the engine needs all three model files.
    submit(image, [](const cv::Mat& m) { ExpSuperResolution(m.data, m.rows, m.cols, 4); });
}

cv::Mat OpenCV::imageToMat(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // QImage pads each row to a multiple of 4 bytes, so the stride must be passed: 5 pixels take
    // 15 bytes but the next row starts at 16. The view borrows rgb's memory, and cvtColor then
    // writes to a buffer of its own.
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                       std::size_t(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

QImage OpenCV::matToImage(const cv::Mat& matrix)
{
    if (matrix.empty() || matrix.depth() != CV_8U || (matrix.elemSize() != 1 && matrix.elemSize() != 3))
        return {};
    // 32 bits a pixel, which the window draws without converting each time (its bytes are B, G, R, 255 in
    // memory on this little-endian machine, as OpenCV's BGRA).
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    QImage image(matrix.cols, matrix.rows, QImage::Format_RGB32);
    // A header over the QImage's memory. Size and type already match what cvtColor produces, so it
    // keeps this buffer and the pixels land directly in image.
    cv::Mat bgra(matrix.rows, matrix.cols, CV_8UC4, image.bits(), std::size_t(image.bytesPerLine()));
    cv::cvtColor(matrix, bgra, matrix.elemSize() == 3 ? cv::COLOR_BGR2BGRA : cv::COLOR_GRAY2BGRA);
    return image;
}

void OpenCV::postAutomaticCorrectionResult(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols)
{
    postResult(pixels, rows, cols);
}

void OpenCV::postSuperResolutionResult(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols)
{
    postResult(pixels, rows, cols);
}

QString OpenCV::resourcePath(const QString& fileName)
{
    std::vector<QString> folders;
    // applicationDirPath needs an application object. Without one the list stays empty and every
    // lookup reports the file as absent.
    if (QCoreApplication::instance())
        folders.push_back(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmo/AIFunction"));
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(fileName));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

QString OpenCV::caffemodelPath()
{
    const QString chosen = Preferences::shared().stringForKey(kCaffemodelPathKey);
    // A chosen path that is not a file gives an empty text and does not fall back to the
    // resources, so a wrong preference shows up as a missing model.
    if (!chosen.isEmpty())
        return QFileInfo(chosen).isFile() ? chosen : QString();
    return resourcePath(kCaffemodel);
}
