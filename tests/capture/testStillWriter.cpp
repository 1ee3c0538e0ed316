/*
 * Checks the name StillWriter chooses, the bytes it writes and the answer it gives. Most tests
 * inject a lambda that returns a fixed stamp, so the path is known beforehand, then write a flat
 * picture through writeAndWait() and read the file back. StillWriterTest empties the capture
 * library before each of its tests, while the parameterised StillName resets the shared state
 * itself. Preferences must be set before the name is asked for, because the name's extension
 * depends on them.
 */
#include "capture/StillWriter.h"

#include "core/Paths.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "store/GlobalObjects.h"
#include "support/TestEnvironment.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {
class StillWriterTest : public ::testing::Test {
protected:
    // Preferences and GlobalObjects are shared by the whole process, so a format set by one test
    // would change the extension expected by the next. Removing the folder matters too: a still
    // left under the same name would make a write be refused.
    void SetUp() override
    {
        Preferences::resetShared();
        GlobalObjects::resetShared();
        QDir(TestEnvironment::home() + QStringLiteral("/Velmo")).removeRecursively();
    }

    // An empty result means that no answer came before the wait gave up. It equals neither true
    // nor false, so a missing answer fails a test whichever outcome it expects.
    std::optional<bool> writeAndWait(const StillWriter& writer, const QImage& image, const QUrl& url)
    {
        std::optional<bool> result;
        writer.write(image, url, &context, [&result](bool ok) { result = ok; });
        TestEnvironment::waitFor([&result] { return result.has_value(); });
        return result;
    }

    // One flat colour lets a test sample any pixel and survives lossy JPEG coding with little
    // change.
    static QImage picture(const QColor& colour)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Receiver handed to write(). It lives as long as the test, so answers are not dropped for
    // want of a context.
    QObject context;
};

struct FormatCase {
    // Empty stands for a preference that is absent, which the test produces by removing the key,
    // not by storing 0.
    std::optional<int> imageFileFormat;
    const char* extension;
};
class StillName : public ::testing::TestWithParam<FormatCase> {};
}

// "ImageFileFormat" 1 names a PNG, 0 or nothing a ".jpg"; the folder is the library's "Screens Capture".
TEST_P(StillName, FollowsTheImageFormatPreference)
{
    // StillName does not derive from StillWriterTest, so it gets none of that fixture's clean-up
    // and must reset the shared objects here.
    Preferences::resetShared();
    GlobalObjects::resetShared();
    const QString key = QLatin1String(PreferenceKeys::kImageFileFormat);
    if (GetParam().imageFileFormat)
        Preferences::shared().setValue(key, *GetParam().imageFileFormat);
    else
        Preferences::shared().removeObjectForKey(key);
    StillWriter writer([] { return QStringLiteral("17-12-2026_101500"); });
    const QUrl url = writer.nextStillURL();
    EXPECT_EQ(url.toLocalFile(), TestEnvironment::home() + QStringLiteral("/Velmo/Screens Capture/Screen_17-12-2026_101500")
                                     + QLatin1String(GetParam().extension));
    // No picture is written in this test: the folder must already exist once the URL has been
    // handed out.
    EXPECT_TRUE(QDir(TestEnvironment::home() + QStringLiteral("/Velmo/Screens Capture")).exists());
}
// The label keeps the absent preference ("unset") apart from the stored 0 ("format 0"), although
// both expect ".jpg"; gtest wants a distinct name for each instance.
INSTANTIATE_TEST_SUITE_P(Preference, StillName, ::testing::Values(
    FormatCase{std::nullopt, ".jpg"}, FormatCase{0, ".jpg"}, FormatCase{1, ".png"}),
                         CaseName::by([](const FormatCase& c) {
                             return c.imageFileFormat ? "format " + std::to_string(*c.imageFileFormat)
                                                      : std::string("unset");
                         }));

TEST_F(StillWriterTest, UsesTheCaptureTimestamp)
{
    // With no injected stamp the name follows the real clock, so just its shape can be checked:
    // two, two and four digits, an underscore, then six digits.
    StillWriter writer;
    const QString name = writer.fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Screen_\\d{2}-\\d{2}-\\d{4}_\\d{6}\\.jpg$")).match(name).hasMatch())
        << qPrintable(name);
}

// Each still holds the format its name says: JPEG data under ".jpg", PNG data under ".png".
TEST_F(StillWriterTest, WritesTheFormatTheExtensionNames)
{
    const struct {
        int imageFileFormat;
        const char* stamp;
        const char* extension;
        QByteArray format;
    } cases[] = {{0, "17-12-2026_101501", ".jpg", "jpeg"}, {1, "17-12-2026_101511", ".png", "png"}};
    for (const auto& c : cases) {
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kImageFileFormat), c.imageFileFormat);
        const QString stamp = QLatin1String(c.stamp);
        StillWriter writer([stamp] { return stamp; });
        const QUrl url = writer.nextStillURL();
        ASSERT_TRUE(url.toLocalFile().endsWith(QLatin1String(c.extension)));
        EXPECT_EQ(writeAndWait(writer, picture(Qt::green), url), true);
        QImageReader reader(url.toLocalFile());
        // Without this the reader may go by the file's suffix, and a JPEG saved as ".png" could
        // escape the format check below.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format) << c.extension;
        const QImage read = reader.read();
        EXPECT_EQ(read.size(), QSize(64, 48));
        const QColor centre = read.pixelColor(32, 24);
        // Adds up the distance from pure green (0, 255, 0) over the three channels. A JPEG pixel
        // of (3, 252, 2) scores 3 + 3 + 2 = 8 and passes; 12 is the limit.
        EXPECT_LE(std::abs(centre.green() - 255) + centre.red() + centre.blue(), 12) << c.extension;
    }
}

// Two stills in one second share a name: the second is refused and the first stays as it was.
TEST_F(StillWriterTest, ASecondStillInTheSameSecondIsRefused)
{
    StillWriter writer([] { return QStringLiteral("17-12-2026_101502"); });
    // Both names are taken before anything is written, so the second request cannot be steered
    // away by a file already on disk.
    const QUrl first = writer.nextStillURL();
    const QUrl second = writer.nextStillURL();
    ASSERT_EQ(first, second);
    EXPECT_EQ(writeAndWait(writer, picture(Qt::green), first), true);
    EXPECT_EQ(writeAndWait(writer, picture(Qt::blue), second), false);
    const QColor kept = QImage(first.toLocalFile()).pixelColor(5, 5);
    // Had the blue picture replaced the first, green would be near 0 and blue near 255. The
    // margins leave room for JPEG loss.
    EXPECT_TRUE(kept.green() > 240 && kept.red() < 12 && kept.blue() < 12) << qPrintable(kept.name());
    EXPECT_EQ(QDir(TestEnvironment::home() + QStringLiteral("/Velmo/Screens Capture")).entryList(QDir::Files).size(), 1);
}

TEST_F(StillWriterTest, NothingToWriteOrNowhereToWriteIsAFailure)
{
    StillWriter writer([] { return QStringLiteral("17-12-2026_101503"); });
    // The URL is a good one, so the failure can come from the null image alone; the next case
    // turns this round, with a good image and a folder that does not exist.
    EXPECT_EQ(writeAndWait(writer, QImage(), writer.nextStillURL()), false);
    const QString missing = TestEnvironment::home() + QStringLiteral("/no/such/folder/Screen_x.jpg");
    EXPECT_EQ(writeAndWait(writer, picture(Qt::red), QUrl::fromLocalFile(missing)), false);
    EXPECT_FALSE(QFile::exists(missing));
}

// The answer is dropped when its receiver has gone.
TEST_F(StillWriterTest, AnswerIsDroppedWhenTheContextIsGone)
{
    StillWriter writer([] { return QStringLiteral("17-12-2026_101504"); });
    bool answered = false;
    {
        // Destroyed at the end of this block, straight after write() returns, while the flag the
        // callback sets outlives the wait below.
        QObject shortLived;
        writer.write(picture(Qt::red), writer.nextStillURL(), &shortLived, [&answered](bool) { answered = true; });
    }
    // The condition cannot become true, so the wait runs its full 200 ms and gives a late answer
    // time to show itself.
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_FALSE(answered);
}
