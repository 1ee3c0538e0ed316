/*
 * Builds small YUYV and Motion JPEG frames in memory, passes them through a FrameConverter and
 * checks the QImage that comes back. Good input is judged by format, pixel size, logical size and
 * the brightness or colour of a few sample points, while broken input must give a null image. A
 * RawFrame only points at its bytes, so each test keeps the vector or QByteArray alive until the
 * conversion is done. The tests within one case share a converter on purpose, since buffers it
 * keeps between calls must not disturb images already handed out.
 */
#include "camera/usb/FrameConverter.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Quality 95 keeps the coding loss small enough for the colour tolerances used below. The result
// is empty if the image can't be written.
QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// The frame borrows the array's memory, so the array must outlive it and stay unchanged. Its
// stride is 0 because compressed data has no rows of fixed length.
RawFrame mjpegFrame(const QByteArray& bytes, int width, int height)
{
    return RawFrame{kPixelFormatMJPEG, width, height, 0, reinterpret_cast<const uchar*>(bytes.constData()),
                    std::size_t(bytes.size())};
}

// Left half one luma, right half another; chroma neutral.
std::vector<uchar> yuyvHalves(int width, int height, int stride, uchar left, uchar right)
{
    // Bytes past width * 2 in each row stay 0, so padding that is read as picture shows up as dark
    // pixels.
    std::vector<uchar> bytes(std::size_t(stride * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // YUYV takes two bytes a pixel: luma at the even byte, and at the odd byte one of the
            // two chroma values that neighbouring pixels share.
            uchar* pixel = bytes.data() + y * stride + x * 2;
            pixel[0] = x < width / 2 ? left : right;
            pixel[1] = 128;
        }
    }
    return bytes;
}

class Conversion : public ::testing::Test {
protected:
    // A skip here keeps the test body from running. It applies to the YUYV tests too, as they use
    // the same fixture.
    void SetUp() override
    {
        if (!QImageWriter::supportedImageFormats().contains("jpg"))
            GTEST_SKIP() << "no JPEG writer to make test frames";
    }
    // New for each test, but kept across the conversions inside one.
    FrameConverter converter;
};

TEST_F(Conversion, MotionJPEGDecodesToTheTilesFormatAtTheOutputSize)
{
    QImage source(64, 48, QImage::Format_RGB32);
    source.fill(QColor(220, 30, 30));
    const QByteArray bytes = jpegOf(source);

    // An empty output size asks for the frame's own size.
    const QImage same = converter.convert(mjpegFrame(bytes, 64, 48), QSize());
    ASSERT_FALSE(same.isNull());
    EXPECT_EQ(same.format(), FrameConverter::kImageFormat);
    EXPECT_EQ(same.size(), QSize(64, 48));
    const QColor centre = same.pixelColor(32, 24);
    EXPECT_NEAR(centre.red(), 220, 12);
    EXPECT_NEAR(centre.green(), 30, 12);
    EXPECT_NEAR(centre.blue(), 30, 12);

    const QImage scaled = converter.convert(mjpegFrame(bytes, 64, 48), QSize(32, 24));
    EXPECT_EQ(scaled.size(), QSize(32, 24));
}

TEST_F(Conversion, YUYVKeepsLeftAndRightAndHonoursTheStride)
{
    const int width = 16;
    const int height = 8;
    // The stride is 40 bytes, not 32. A converter that assumed 32 would look for pixel 13 of row 4
    // at byte 154, which is byte 34 of row 3 and therefore padding, and the light check would
    // fail.
    const int stride = width * 2 + 8;  // drivers may pad rows
    const std::vector<uchar> bytes = yuyvHalves(width, height, stride, 16, 235);
    const RawFrame frame{kPixelFormatYUYV, width, height, stride, bytes.data(), bytes.size()};
    const QImage image = converter.convert(frame, QSize());
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(qGray(image.pixel(2, 4)), 8);     // video-range black
    EXPECT_GT(qGray(image.pixel(13, 4)), 247);  // video-range white
}

TEST_F(Conversion, BrokenFramesGiveNoImage)
{
    QByteArray garbage(4096, '\x5a');
    EXPECT_TRUE(converter.convert(mjpegFrame(garbage, 64, 48), QSize()).isNull());

    QImage source(64, 48, QImage::Format_RGB32);
    source.fill(Qt::blue);
    // Forty bytes begin like a JPEG but end before any picture data.
    const QByteArray truncated = jpegOf(source).left(40);
    EXPECT_TRUE(converter.convert(mjpegFrame(truncated, 64, 48), QSize()).isNull());

    // A YUYV frame shorter than its rows claim would make the converter read past the buffer.
    const std::vector<uchar> shortBytes(16 * 2 * 4, 128);
    // Eight rows of 32 bytes need 256 bytes, but only 128 are there.
    const RawFrame shortFrame{kPixelFormatYUYV, 16, 8, 32, shortBytes.data(), shortBytes.size()};
    EXPECT_TRUE(converter.convert(shortFrame, QSize()).isNull());

    const RawFrame unknown{fourCC('H', '2', '6', '4'), 16, 8, 32, shortBytes.data(), shortBytes.size()};
    EXPECT_TRUE(converter.convert(unknown, QSize()).isNull());
}

TEST_F(Conversion, AnImageStillHeldIsNeverWrittenOver)
{
    const int width = 16;
    const int height = 8;
    const std::vector<uchar> dark = yuyvHalves(width, height, width * 2, 16, 16);
    const std::vector<uchar> light = yuyvHalves(width, height, width * 2, 235, 235);
    // Stays alive to the end of the test, so neither later conversion may reuse its memory.
    const QImage held = converter.convert(RawFrame{kPixelFormatYUYV, width, height, width * 2, dark.data(), dark.size()}, {});
    QImage next = converter.convert(RawFrame{kPixelFormatYUYV, width, height, width * 2, light.data(), light.size()}, {});
    EXPECT_LT(qGray(held.pixel(4, 4)), 8);
    EXPECT_GT(qGray(next.pixel(4, 4)), 247);
    // constBits is used because bits could detach the image and give it a new address.
    EXPECT_NE(held.constBits(), next.constBits());

    // Once the receiver lets go, the converter may use that memory again.
    next = QImage();
    const QImage again = converter.convert(RawFrame{kPixelFormatYUYV, width, height, width * 2, dark.data(), dark.size()}, {});
    EXPECT_LT(qGray(again.pixel(4, 4)), 8);
    // The third conversion may take the memory that next gave up, but still not this one's.
    EXPECT_LT(qGray(held.pixel(4, 4)), 8);
}

// A frame of 64 x 32, dark on the left and light on the right, and the size it is converted to for a tile.
struct DrawnSizeCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    quint32 pixelFormat;
    // The picture's logical size; empty means the size of the frame.
    QSize outputSize;
    // The box in pixels that the tile draws into; empty means no reduction.
    QSize wanted;
    QSize pixels;
    QSize logical;
};

// Conversion already derives from testing::Test, so only the parameter interface is added.
class DrawnSize : public Conversion, public ::testing::WithParamInterface<DrawnSizeCase> {};

TEST_P(DrawnSize, IsDeliveredInOnePassWithTheOutputsLogicalSizeAndLayout)
{
    const DrawnSizeCase& c = GetParam();
    const int width = 64;
    const int height = 32;
    const std::vector<uchar> yuyv = yuyvHalves(width, height, width * 2, 16, 235);
    QImage halves(width, height, QImage::Format_RGB32);
    halves.fill(Qt::black);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            halves.setPixel(x, y, qRgb(255, 255, 255));
    const QByteArray jpeg = jpegOf(halves);
    const RawFrame frame = c.pixelFormat == kPixelFormatYUYV
                               ? RawFrame{kPixelFormatYUYV, width, height, width * 2, yuyv.data(), yuyv.size()}
                               : mjpegFrame(jpeg, width, height);

    const QImage image = converter.convert(frame, c.outputSize, c.wanted);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), FrameConverter::kImageFormat);
    EXPECT_EQ(image.size(), c.pixels);
    // The logical size is the pixel size divided by the device pixel ratio: 16 x 8 pixels at a
    // ratio of 0.25 give 64 x 32.
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(c.logical));
    // Left stays dark and right light at every size: nothing is cropped or shifted.
    EXPECT_LT(qGray(image.pixel(image.width() / 4, image.height() / 2)), 40);
    // Sampled at a quarter and three quarters of the width, away from the edge in the middle,
    // which scaling and JPEG coding blur. The limits are wider than in the unscaled tests for that
    // reason.
    EXPECT_GT(qGray(image.pixel(image.width() * 3 / 4, image.height() / 2)), 215);
}

TEST_F(Conversion, MotionJPEGFollowsTheTileFromDrawnSizeToWholeAndBack)
{
    QImage source(64, 32, QImage::Format_RGB32);
    source.fill(QColor(30, 200, 30));
    const QByteArray bytes = jpegOf(source);
    const RawFrame frame = mjpegFrame(bytes, 64, 32);
    // One converter goes from a quarter to the whole, to a half and to the whole again, so a size
    // or buffer left over from the previous frame would show.
    for (const QSize& wanted : {QSize(16, 8), QSize(), QSize(32, 16), QSize(64, 32)}) {
        const QImage image = converter.convert(frame, {}, wanted);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), wanted.isEmpty() ? QSize(64, 32) : wanted);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(64, 32));
        EXPECT_NEAR(image.pixelColor(image.width() / 2, image.height() / 2).green(), 200, 12);
    }
}

TEST_F(Conversion, AnEighthOfAQCIFFrameIsDecodedAndConvertedWithinItsImage)
{
    // 22 pixels wide: not a whole number of the scaler's vectors, which write past the row's end.
    QImage source(176, 144, QImage::Format_RGB32);
    source.fill(QColor(30, 30, 200));
    const QByteArray bytes = jpegOf(source);
    const QImage image = converter.convert(mjpegFrame(bytes, 176, 144), {}, QSize(22, 18));
    ASSERT_EQ(image.size(), QSize(22, 18));
    // The bottom right pixel, where a row cut short or a misplaced last row would be seen.
    EXPECT_NEAR(image.pixelColor(21, 17).blue(), 200, 12);
}

// The result fits inside the wanted box and keeps the picture's shape: a box of 16 x 100 is
// limited by its width, and 16 * 32 / 64 gives 8 rows. A width of 35 drops to 34, which gives 17
// rows. A box larger than the frame doesn't enlarge it, but a larger output size without a box
// does, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Tiles, DrawnSize,
    ::testing::Values(
        DrawnSizeCase{"yuyv_no_wish", kPixelFormatYUYV, {}, {}, {64, 32}, {64, 32}},
        DrawnSizeCase{"yuyv_drawn_smaller", kPixelFormatYUYV, {}, {16, 100}, {16, 8}, {64, 32}},
        DrawnSizeCase{"yuyv_odd_width_made_even", kPixelFormatYUYV, {}, {35, 100}, {34, 17}, {64, 32}},
        DrawnSizeCase{"yuyv_zoomed_past_the_camera", kPixelFormatYUYV, {}, {128, 64}, {64, 32}, {64, 32}},
        // Motion JPEG decoded at a half or an eighth of the frame, or at a half and then filtered down.
        DrawnSizeCase{"mjpeg_drawn_smaller", kPixelFormatMJPEG, {}, {32, 30}, {32, 16}, {64, 32}},
        DrawnSizeCase{"mjpeg_drawn_an_eighth", kPixelFormatMJPEG, {}, {8, 8}, {8, 4}, {64, 32}},
        DrawnSizeCase{"mjpeg_drawn_between", kPixelFormatMJPEG, {}, {20, 100}, {20, 10}, {64, 32}},
        // A maker camera's stored resolution is the picture's logical size, whatever the camera sends.
        DrawnSizeCase{"mjpeg_output_size_is_logical", kPixelFormatMJPEG, {128, 64}, {40, 40}, {40, 20}, {128, 64}},
        DrawnSizeCase{"mjpeg_output_size_whole", kPixelFormatMJPEG, {128, 64}, {}, {128, 64}, {128, 64}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
