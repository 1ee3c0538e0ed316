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

    // JPEG is lossy: a colour counts when each component is within a few steps.
    static bool near(const QColor& seen, const QColor& expected)
    {
        return std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green())
                   + std::abs(seen.blue() - expected.blue())
               <= 12;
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
    EXPECT_EQ(host->pictureAreaAsks, (QList<bool>{true, false}));

    ASSERT_EQ(captures(), QStringList{QStringLiteral("Screen_17-12-2026_101500.jpg")});
    QImageReader reader(captureFolder() + QStringLiteral("/Screen_17-12-2026_101500.jpg"));
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage still = reader.read();
    ASSERT_EQ(still.size(), host->picture->size());
    EXPECT_TRUE(near(still.pixelColor(10, 10), Qt::red));
    EXPECT_TRUE(near(still.pixelColor(still.width() - 10, still.height() - 10), Qt::yellow));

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
    EXPECT_EQ(host->pictureAreaAsks, (QList<bool>{true, true}));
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

// Each written still goes to the application's uploader once, as its file; a still not written goes nowhere. When
// the drive's host does not answer, the note over the window names the file.
TEST_F(StillCapture, EachWrittenStillIsHandedToTheUploaderOnce)
{
    EXPECT_EQ(takeStill(), true);
    EXPECT_EQ(takeStill(), false);
    stamp = QStringLiteral("17-12-2026_101501");
    EXPECT_EQ(takeStill(), true);
    TestEnvironment::waitFor([] { return false; }, 200);
    const auto still = [this](const QString& name) { return QUrl::fromLocalFile(captureFolder() + QLatin1Char('/') + name); };
    ASSERT_EQ(uploader.handed, (QList<QUrl>{still(QStringLiteral("Screen_17-12-2026_101500.jpg")),
                                            still(QStringLiteral("Screen_17-12-2026_101501.jpg"))}));
    uploader.noConnection(1);
    EXPECT_TRUE(hasToast(noInternetUploadNote(QStringLiteral("Screen_17-12-2026_101501.jpg"))));
}

TEST_F(StillCapture, PNGFormatPreferenceNamesAPNG)
{
    Preferences::shared().setValue(QStringLiteral("ImageFileFormat"), 1);
    EXPECT_EQ(takeStill(), true);
    EXPECT_EQ(captures(), QStringList{QStringLiteral("Screen_17-12-2026_101500.png")});
}

// A still holds the picture and the drawing only: not the snipping veil, not a pill of the window lying over the
// picture, and not the desktop's pixels (the window's own drawing is taken, so it works where the desktop refuses
// screen grabs).
TEST_F(StillCapture, HoldsThePictureAndTheDrawingOnly)
{
    Preferences::shared().setValue(QStringLiteral("ImageFileFormat"), 1);
    auto* drawing = new QWidget(host->picture);
    drawing->setAttribute(Qt::WA_TranslucentBackground);
    drawing->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* stroke = new QWidget(drawing);
    stroke->setAttribute(Qt::WA_StyledBackground);
    stroke->setStyleSheet(QStringLiteral("background: black;"));
    stroke->setGeometry(40, 40, 20, 20);
    drawing->setGeometry(host->picture->rect());
    drawing->show();
    tool->snipping().snippingAction();
    ASSERT_TRUE(tool->snipping().isSnipping());
    auto* pill = new QWidget(&host->window);
    pill->setAttribute(Qt::WA_StyledBackground);
    pill->setStyleSheet(QStringLiteral("background: magenta;"));
    pill->setGeometry(host->picture->width() - 60, 10, 50, 30);
    pill->show();
    pill->raise();

    EXPECT_EQ(takeStill(), true);
    const QImage still(captureFolder() + QStringLiteral("/Screen_17-12-2026_101500.png"));
    ASSERT_EQ(still.size(), host->picture->size());
    EXPECT_EQ(still.pixelColor(50, 50), QColor(Qt::black));
    // The green quadrant, outside the snip marker: no red veil over it, no pill on it.
    EXPECT_EQ(still.pixelColor(still.width() - 30, 20), QColor(Qt::green));
    EXPECT_EQ(still.pixelColor(still.width() - 150, still.height() / 2 - 10), QColor(Qt::green));
    EXPECT_EQ(still.pixelColor(10, still.height() - 10), QColor(Qt::blue));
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
