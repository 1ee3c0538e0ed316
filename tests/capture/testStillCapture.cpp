#include "CaptureTestFixture.h"

#include "core/TextEnumerations.h"

#include <QImageReader>
#include <QSignalSpy>

namespace {
class StillCapture : public CaptureTest {
protected:
    // Takes a still and waits for its write to end; returns whether it was saved.
    std::optional<bool> takeStill()
    {
        std::optional<bool> saved;
        auto c = QObject::connect(&tool->stills(), &StillCaptureTool::stillSaved,
                                  [&saved](bool ok, const QString&) { saved = ok; });
        tool->stills().takeScreenshot();
        TestEnvironment::waitFor([&saved] { return saved.has_value(); });
        QObject::disconnect(c);
        return saved;
    }
};
}

// The toolbar's (or a camera button's) still: the picture's pixels, named by the still rule, controls hidden for
// the grab and back afterwards, a toast, annotation mode off, and 2 s later no toolbar item selected.
TEST_F(StillCapture, WritesThePictureAsScreenStill)
{
    GlobalVariables::isAnnotating() = true;
    tool->stills().takeScreenshot();
    EXPECT_TRUE(host->controlsHidden);
    std::optional<bool> saved;
    QObject::connect(&tool->stills(), &StillCaptureTool::stillSaved, [&saved](bool ok, const QString&) { saved = ok; });
    ASSERT_TRUE(TestEnvironment::waitFor([&saved] { return saved.has_value(); }));
    EXPECT_TRUE(*saved);
    EXPECT_EQ(host->controlCalls, (QList<bool>{true, false}));
    EXPECT_EQ(host->pictureAreaAsks, QList<bool>{false});

    ASSERT_EQ(captures(), QStringList{QStringLiteral("Screen_17-12-2026_101500.jpg")});
    QImageReader reader(captureFolder() + QStringLiteral("/Screen_17-12-2026_101500.jpg"));
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage still = reader.read();
    ASSERT_EQ(still.size(), host->picture->size());
    EXPECT_EQ(still.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(still.pixelColor(still.width() - 10, still.height() - 10), QColor(Qt::yellow));

    EXPECT_TRUE(hasToast(localized(StatusMessage::screenshotSavedToScreenCapture)));
    EXPECT_FALSE(GlobalVariables::isAnnotating());
    EXPECT_TRUE(tool->stills().isToolbarResetPending());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !host->selections.isEmpty(); }));
    EXPECT_EQ(host->selections, QList<int>{-1});
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return toasts().isEmpty(); }));
}

// Split screen: one still of all tiles.
TEST_F(StillCapture, SplitScreenGrabsAllTiles)
{
    host->sources = 3;
    EXPECT_EQ(takeStill(), true);
    EXPECT_EQ(host->pictureAreaAsks, QList<bool>{true});
    EXPECT_EQ(captures().size(), 1);
}

// A second still within the same second is not written: the first file stays, the user is told, the annotation
// mode and the toolbar selection stay as they were.
TEST_F(StillCapture, SameSecondStillIsReportedAsNotSaved)
{
    EXPECT_EQ(takeStill(), true);
    const QByteArray first = [this] {
        QFile f(captureFolder() + QLatin1Char('/') + captures().first());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !host->selections.isEmpty(); }));
    host->selections.clear();
    GlobalVariables::isAnnotating() = true;

    EXPECT_EQ(takeStill(), false);
    EXPECT_EQ(captures().size(), 1);
    QFile f(captureFolder() + QLatin1Char('/') + captures().first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);
    EXPECT_TRUE(hasToast(QStringLiteral("Your screenshot could not be saved")));
    EXPECT_FALSE(hasToast(localized(StatusMessage::screenshotSavedToScreenCapture)));
    EXPECT_TRUE(GlobalVariables::isAnnotating());
    EXPECT_FALSE(tool->stills().isToolbarResetPending());
    EXPECT_FALSE(host->controlsHidden);

    // The next second writes again.
    stamp = QStringLiteral("17-12-2026_101501");
    EXPECT_EQ(takeStill(), true);
    EXPECT_EQ(captures().size(), 2);
}

TEST_F(StillCapture, PNGFormatPreferenceNamesAPNG)
{
    Preferences::shared().setValue(QStringLiteral("ImageFileFormat"), 1);
    EXPECT_EQ(takeStill(), true);
    EXPECT_EQ(captures(), QStringList{QStringLiteral("Screen_17-12-2026_101500.png")});
}

// Without a picture to grab nothing is written, the user is told and the controls come back.
TEST_F(StillCapture, NoPictureIsAFailure)
{
    host->window.hide();
    auto* loose = new QWidget;
    host->picture = loose;
    EXPECT_EQ(takeStill(), false);
    EXPECT_TRUE(captures().isEmpty());
    EXPECT_FALSE(host->controlsHidden);
    delete loose;
}
