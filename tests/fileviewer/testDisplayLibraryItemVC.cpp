/*
 * Brings up the picture viewer through the Coordinator and checks what it shows for local files,
 * Drive entries and unusable input. Each test hands a drive name and a list of items to present(),
 * then polls the viewer's image, notice and overlay until they reach the expected state. Local
 * pictures are written to a temporary library root that the global objects point to; Drive
 * pictures start on the fake server, need a sign-in first, and land in that same root. The
 * Coordinator and the time scale are shared by the whole process, so TearDown resets both.
 */
#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FittedImageView.h"

#include "cloud/CloudTestFixture.h"
#include "cloud/DriveTestHelpers.h"

#include "core/GlobalVariables.h"
#include "store/GlobalObjects.h"
#include "support/SavedScreens.h"
#include "widgets/CannotOpenNotice.h"
#include "widgets/Coordinator.h"
#include "widgets/ProgressHUD.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QByteArray pngBytes(const QSize& size)
{
    // Half of a QSize halves both sides, so a 640 by 400 picture is blue with a yellow 320 by 200
    // block at its top left.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is encoded below.
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ImageViewerTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        Coordinator::resetShared();
        Timing::setScale(0.02);
        // Registered after the reset, on the Coordinator that present() will use. The factory
        // builds a new viewer for each presentation, so one test can present several in turn.
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("DisplayLibraryItemVC"), [] {
            return new DisplayLibraryItemVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        });
        root = dir.path() + QStringLiteral("/Velmo");
        QDir().mkpath(root);
        GlobalObjects::shared().qorxFolderPath = QUrl::fromLocalFile(root);
        presenter.resize(900, 650);
        presenter.show();
    }
    void TearDown() override
    {
        GlobalVariables::isWindowMiniaturized() = false;
        // The viewer is a child of presenter, which outlives TearDown, so it is deleted here while
        // the Coordinator and the globals it was built on still stand. A test that already deleted
        // its viewer leaves findChild with null, and deleting null does nothing.
        delete presenter.findChild<DisplayLibraryItemVC*>();
        Timing::setScale(1.0);
        Coordinator::resetShared();
        CloudTest::TearDown();
    }

    // Returns null when no viewer appears in time, so callers assert on the result before using
    // it. An earlier viewer must be deleted first: findChild would find that one and end the wait
    // at once.
    DisplayLibraryItemVC* present(const QString& drive, const QVariantList& items)
    {
        Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(&presenter, drive, items);
        EXPECT_TRUE(TestEnvironment::waitFor([this] { return presenter.findChild<DisplayLibraryItemVC*>() != nullptr; }));
        return presenter.findChild<DisplayLibraryItemVC*>();
    }
    // A viewer without a HUD counts the same as one whose HUD is hidden.
    static bool overlayGone(DisplayLibraryItemVC* viewer)
    {
        return !viewer->progressHUD() || !viewer->progressHUD()->isVisible();
    }

    // Members are destroyed in reverse order, so the presenter goes before the temporary folder is
    // removed.
    QTemporaryDir dir;
    QString root;
    QWidget presenter;
};

TEST_F(ImageViewerTest, ALocalPictureIsShownWholeAndTheOverlayGoes)
{
    const QString path = root + QStringLiteral("/Screen_01-02-2026_101500.png");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(QSize(640, 400)));
    // Closing flushes the bytes, so the viewer finds the whole picture on disk.
    f.close();
    // Seeded so that the last check proves the dismiss button empties the list, which would
    // otherwise pass on a list that was never filled.
    GlobalObjects::shared().filesFolderDataSource = {QStringLiteral("left over")};
    DisplayLibraryItemVC* viewer = present(QStringLiteral("My Drive"), {QUrl::fromLocalFile(path)});
    ASSERT_NE(viewer, nullptr);
    // The overlay carries the download text for a local file too.
    EXPECT_EQ(viewer->progressHUD()->labelText(), QStringLiteral("Downloading..."));
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return !viewer->displayImageView()->image().isNull(); }));
    EXPECT_EQ(viewer->displayImageView()->image().size(), QSize(640, 400));
    EXPECT_FALSE(viewer->displayImageView()->isLoading());
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return overlayGone(viewer); }));
    if (qEnvironmentVariableIsSet("VELMO_GRAB_DIR"))
        viewer->grab().save(qEnvironmentVariable("VELMO_GRAB_DIR") + QStringLiteral("/imageviewer.png"));
    viewer->dismissBtn()->click();
    EXPECT_TRUE(GlobalObjects::shared().filesFolderDataSource.isEmpty());
}

// A damaged picture, in the library or fetched from Drive: the viewer names it instead of showing a blank page.
TEST_F(ImageViewerTest, APictureThatCannotBeDecodedIsNamedInPlaceOfThePicture)
{
    const QString path = root + QStringLiteral("/Screen_broken.png");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Forty bytes hold the 8-byte PNG signature and the 25-byte header chunk, then break off 7
    // bytes into the next chunk. The file therefore looks like a PNG but has no pixels to decode.
    f.write(pngBytes(QSize(64, 64)).left(40));
    f.close();
    DisplayLibraryItemVC* viewer = present(QStringLiteral("My Drive"), {QUrl::fromLocalFile(path)});
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return viewer->cannotOpenNotice()->isVisible(); }));
    EXPECT_EQ(viewer->cannotOpenNotice()->text(), CannotOpenNotice::message(QStringLiteral("Screen_broken.png")));
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return overlayGone(viewer); }));
    SavedScreens::save(viewer->window(), QStringLiteral("viewer-cannot-open"));
    // Without this, the next present() would return the viewer of the local file.
    delete viewer;

    FakeGoogleServer::File damaged = media(QStringLiteral("Board.png"));
    damaged.content = "not a picture";
    const QString id = server->addFile(damaged);
    ASSERT_TRUE(signIn(*makeClient()));
    viewer = present(QStringLiteral("G Drive"), {QVariantMap{{QStringLiteral("fileID"), id},
                                                            {QStringLiteral("name"), damaged.name}}});
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return viewer->cannotOpenNotice()->isVisible(); }, 8000));
    EXPECT_EQ(viewer->cannotOpenNotice()->text(), CannotOpenNotice::message(QStringLiteral("Board.png")));
}

TEST_F(ImageViewerTest, NothingToShowLeavesTheOverlayUp)
{
    struct Case {
        const char* drive;
        QVariantList items;
    };
    const QString path = root + QStringLiteral("/a.png");
    // The cases are a drive name that the other tests don't use, an empty list, and an item that
    // is text instead of a URL. The file a.png is never written.
    for (const Case& c : {Case{"One Drive", {QUrl::fromLocalFile(path)}}, Case{"My Drive", {}},
                          Case{"My Drive", {QStringLiteral("not a URL")}}}) {
        DisplayLibraryItemVC* viewer = present(QString::fromLatin1(c.drive), c.items);
        ASSERT_NE(viewer, nullptr);
        // The condition is never true, so this spends the full wait and gives the viewer time to
        // take the overlay down if it were going to.
        TestEnvironment::waitFor([] { return false; }, 100);
        EXPECT_FALSE(overlayGone(viewer)) << c.drive;
        delete viewer;
    }
}

TEST_F(ImageViewerTest, ADrivePictureLandsInTheLibraryRootUnderASafeNameAndIsShown)
{
    FakeGoogleServer::File f = media(QStringLiteral("../../outside.png"));
    f.content = pngBytes(QSize(120, 80));
    const QString id = server->addFile(f);
    ASSERT_TRUE(signIn(*makeClient()));
    const QVariantMap entry{{QStringLiteral("fileID"), id}, {QStringLiteral("name"), f.name}};
    DisplayLibraryItemVC* viewer = present(QStringLiteral("G Drive"), {entry});
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return !viewer->displayImageView()->image().isNull(); }, 8000));
    EXPECT_EQ(viewer->displayImageView()->image().size(), QSize(120, 80));
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return overlayGone(viewer); }));
    // The download stays inside the library root folder.
    const QStringList inRoot = QDir(root).entryList(QDir::Files);
    // One file in the root shows that the path parts of "../../outside.png" did not carry the
    // download elsewhere. Only the end of its name is checked, so a prefix or replaced characters
    // are allowed.
    ASSERT_EQ(inRoot.size(), 1);
    EXPECT_TRUE(inRoot.first().endsWith(QStringLiteral("outside.png")));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/outside.png")));
}

TEST_F(ImageViewerTest, ADriveEntryWithoutIdOrNameSaysTheDownloadFailed)
{
    // The first list has no entry at all; the second has an entry with a name but no fileID.
    for (const QVariantList& items : {QVariantList{}, QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("x.png")}}}}) {
        DisplayLibraryItemVC* viewer = present(QStringLiteral("G Drive"), items);
        ASSERT_NE(viewer, nullptr);
        // The message is awaited before the overlay's end, since it can only be read while the HUD
        // still exists.
        EXPECT_TRUE(TestEnvironment::waitFor([viewer] {
            return viewer->progressHUD() && viewer->progressHUD()->labelText() == QStringLiteral("Download Failed, invalid URL");
        }));
        EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return overlayGone(viewer); }));
        delete viewer;
    }
}

}  // namespace
