/*
 * Checks what a grid cell shows after CellConfigure has filled it with a local file, a folder or a
 * Drive entry. In most cases the cell is first handed out with cellItems(), then configured, and
 * the event loop is settled before its widgets are read. Local pictures load in the background, so
 * those tests also wait for the load. Drive thumbnails go through a replaceable fetch function,
 * whose callbacks the tests keep and run by hand to choose when an answer arrives. CellConfigure,
 * GlobalObjects and the image cache are shared by the whole process, so the fixture resets what
 * its tests change in CellConfigure and the cache.
 */
#include "GridFixture.h"

#include "library/CellConfigure.h"
#include "library/ItemImageView.h"
#include "library/LocalImageCache.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
class CellConfigureTest : public GridFixture {
protected:
    void SetUp() override
    {
        // The grid has to exist before cell() can give out an item, so the base fixture goes
        // first.
        GridFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // An emptied cache means that a picture left by an earlier test cannot stand in for a
        // load.
        LocalImageCache::shared().clear();
        item = cell(0, 0);
    }
    void TearDown() override
    {
        // The fetch functions set by the tests capture their local lists by reference. The shared
        // CellConfigure outlives those lists, so the function must be taken out before the next
        // test runs.
        CellConfigure::shared().setThumbnailFetch({});
        GridFixture::TearDown();
    }

    // Writes PNG data whatever the extension in the name. PNG is lossless, so a pixel read back
    // later equals the fill colour exactly.
    QString picture(const QString& name, const QColor& colour = Qt::red)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    // Gives a file whose bytes cannot be decoded as an image, so that only its name can decide how
    // the cell looks. The file is flushed and closed when the QFile goes out of scope.
    QString plainFile(const QString& name)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
        return file.fileName();
    }
    // Follows the order the grid uses: cellItems() hands the cell out for a new entry, then
    // displayFiles() fills it. The load may still be running on return.
    void showFile(const QString& path)
    {
        CellConfigure& configure = CellConfigure::shared();
        configure.cellItems(item, IndexPath{0, 0});
        configure.displayFiles(item, QUrl::fromLocalFile(path), path);
    }
    // Gives false on a timeout. It is also true at once when no load is under way, so callers
    // settle first and again afterwards, before reading the cell.
    bool waitForPicture() const
    {
        return TestEnvironment::waitFor([this] { return !item->libraryItemImageView()->isLoading(); });
    }

    QTemporaryDir dir;
    // Belongs to the grid and is not deleted here.
    LibraryItem* item = nullptr;
};

// One file name with the look it should give. The name also serves as the expected label and
// tooltip, and as the name of the test case.
struct KindCase {
    const char* name;
    bool picture;  // a real picture on disk
    // Expected both for the button being visible and for it being enabled.
    bool play;
    bool pdfIcon;
};

class CellKinds : public CellConfigureTest, public ::testing::WithParamInterface<KindCase> {};

// The first settle lets the load get going, the wait sees it end, and the second lets the result
// reach the widgets.
TEST_P(CellKinds, ExtensionDecidesPlayButtonIconAndPicture)
{
    const QString name = QString::fromLatin1(GetParam().name);
    const QString path = GetParam().picture ? picture(name) : plainFile(name);
    showFile(path);
    settle();
    ASSERT_TRUE(waitForPicture());
    settle();
    EXPECT_EQ(item->playBtn()->isVisibleTo(item), GetParam().play);
    EXPECT_EQ(item->playBtn()->isEnabled(), GetParam().play);
    EXPECT_EQ(item->libraryItemImageView()->isIcon(), GetParam().pdfIcon);
    // The image is empty only when there is neither a real picture nor the PDF icon. For clip.mov
    // both are false, so null is expected; for report.pdf the icon itself fills the image.
    EXPECT_EQ(item->libraryItemImageView()->image().isNull(), !GetParam().picture && !GetParam().pdfIcon);
    EXPECT_EQ(item->libraryItemLabel()->text(), name);
    EXPECT_EQ(item->cellView()->toolTip(), name);
    EXPECT_DOUBLE_EQ(item->playBtnAlpha(), 1.0);
}

// The last two rows differ only in case: loop.gif gets a play button and LOOP.GIF does not, so the
// extension is compared as written.
INSTANTIATE_TEST_SUITE_P(Extensions, CellKinds,
                         ::testing::Values(KindCase{"photo.png", true, false, false},
                                           KindCase{"notes.txt", false, false, false},
                                           KindCase{"report.pdf", false, false, true},
                                           KindCase{"clip.mov", false, true, false},
                                           KindCase{"loop.gif", false, true, false},
                                           KindCase{"LOOP.GIF", false, false, false}),
                         CaseName::by([](const KindCase& c) { return c.name; }));

TEST_F(CellConfigureTest, APictureForAReusedCellIsDropped)
{
    const QString red = picture(QStringLiteral("red.png"), Qt::red);
    // There is no settle after this call, so the red picture is still on its way when the cell is
    // given to the folder.
    showFile(red);
    // The cell is handed out again, for a folder, before the picture arrives.
    CellConfigure::shared().cellItems(item, IndexPath{0, 0});
    CellConfigure::shared().configureFolderItem(item, QStringLiteral("Lessons"), {});
    settle();
    // Waiting matters here: the late picture gets its full chance to land, and only then does the
    // folder icon still being there prove that it was dropped.
    ASSERT_TRUE(waitForPicture());
    settle();
    EXPECT_TRUE(item->libraryItemImageView()->isIcon());
    EXPECT_EQ(item->libraryItemLabel()->text(), QStringLiteral("Lessons"));

    // The same picture for a cell left alone lands.
    showFile(red);
    settle();
    ASSERT_TRUE(waitForPicture());
    settle();
    EXPECT_FALSE(item->libraryItemImageView()->isIcon());
    EXPECT_EQ(item->libraryItemImageView()->image().pixelColor(10, 10), QColor(Qt::red));
}

// Three states come from one call: an empty favourites list gives the neutral icon, a list without
// this path the plain star, and a list holding it the filled star. The clicked flag follows the
// last two.
TEST_F(CellConfigureTest, StarsFollowTheFavouritesListOnlyWhenThereIsOne)
{
    CellConfigure& configure = CellConfigure::shared();
    configure.cellItems(item, IndexPath{0, 0});
    configure.updateFavouriteStars(item, QStringLiteral("/a.png"), {});
    settle();
    EXPECT_EQ(LibraryItem::imageName(item->favoriteImageView()), QStringLiteral("icon fave"));
    configure.updateFavouriteStars(item, QStringLiteral("/a.png"), {QStringLiteral("/b.png")});
    settle();
    EXPECT_EQ(LibraryItem::imageName(item->favoriteImageView()), QStringLiteral("CameraStar"));
    EXPECT_FALSE(item->isFavoriteClicked);
    configure.updateFavouriteStars(item, QStringLiteral("/a.png"), {QStringLiteral("/a.png")});
    settle();
    EXPECT_EQ(LibraryItem::imageName(item->favoriteImageView()), QStringLiteral("CameraFavstar"));
    EXPECT_TRUE(item->isFavoriteClicked);

    // A Drive file that is not starred shows no star at all.
    configure.setFavouriteStar(item, false);
    settle();
    EXPECT_FALSE(item->favoriteImageView()->isVisibleTo(item));
    // The flag was true after the previous step, so this shows that hiding the star also resets
    // it.
    EXPECT_FALSE(item->isFavoriteClicked);
}

// A rename is pending while the flag is set, and it applies to the entry whose title equals the
// old name. The second cell is titled "Other" and must keep its own title, so the new name does
// not leak to its neighbours.
TEST_F(CellConfigureTest, APendingDriveRenameShowsTheNewName)
{
    auto& shared = GlobalObjects::shared();
    shared.googleDriveEditNameEnable = true;
    shared.googleDriveMoveFileFolderName = QStringLiteral("Old");
    shared.googleDriveEidtName = QStringLiteral("New");
    CellConfigure::shared().configureGoogleDriveItemTitle(item, QStringLiteral("Old"));
    CellConfigure::shared().configureGoogleDriveItemTitle(cell(0, 1), QStringLiteral("Other"));
    settle();
    EXPECT_EQ(item->libraryItemLabel()->text(), QStringLiteral("New"));
    EXPECT_EQ(item->cellView()->toolTip(), QStringLiteral("New"));
    EXPECT_EQ(cell(0, 1)->libraryItemLabel()->text(), QStringLiteral("Other"));
    EXPECT_FALSE(item->syncDriveSelectionBtn()->isVisibleTo(item));
}

TEST_F(CellConfigureTest, DriveFileCellsFetchTheirThumbnailAndIgnoreOneForAnEarlierEntry)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    QList<CellConfigure::ThumbnailDone> pending;
    QStringList links;
    // Nothing is answered here. Each request leaves its link in one list and its callback in the
    // other at the same index, so pending[0] answers the first link.
    CellConfigure::shared().setThumbnailFetch(
        [&](const QString& link, const QString&, CellConfigure::ThumbnailDone done) {
            links << link;
            pending << std::move(done);
        });
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    CellConfigure& configure = CellConfigure::shared();
    configure.cellItems(item, IndexPath{0, 0});
    configure.configureGoogleDriveItem(item, QStringLiteral(".mov"), QStringLiteral("https://t/1"), QStringLiteral("a.mov"));
    settle();
    // The same cell is handed out again while its first request is unanswered.
    configure.cellItems(item, IndexPath{0, 0});
    configure.configureGoogleDriveItem(item, QStringLiteral(".png"), QStringLiteral("https://t/2"), QStringLiteral("b.png"));
    // Not text: the call does nothing at all.
    configure.configureGoogleDriveItem(item, QStringLiteral(".png"), 5, QStringLiteral("c.png"));
    settle();
    // Two requests for three configure calls: the one whose link was the number 5 asked for
    // nothing.
    ASSERT_EQ(links, (QStringList{"https://t/1", "https://t/2"}));
    // The answer for the earlier entry comes first and must leave the cell empty. Only the answer
    // for the current entry, next, may set the image.
    pending[0](true, blue);
    EXPECT_TRUE(item->libraryItemImageView()->image().isNull());
    pending[1](true, blue);
    EXPECT_EQ(item->libraryItemImageView()->image().pixelColor(1, 1), QColor(Qt::blue));
    // Still b.png and not c.png, so the call with the number for a link did not touch the title
    // either.
    EXPECT_EQ(item->libraryItemLabel()->text(), QStringLiteral("b.png"));
    EXPECT_FALSE(item->playBtn()->isVisibleTo(item));
    EXPECT_FALSE(item->syncDriveSelectionBtn()->isVisibleTo(item));
}

// Quick access and Files often show the same Drive file: one request serves both cells, and a picture once
// fetched is not asked for again.
TEST_F(CellConfigureTest, CellsOfTheSameDriveFileShareOneThumbnailRequest)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    QList<CellConfigure::ThumbnailDone> pending;
    CellConfigure::shared().setThumbnailFetch(
        [&](const QString&, const QString&, CellConfigure::ThumbnailDone done) { pending << std::move(done); });
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    CellConfigure& configure = CellConfigure::shared();
    // Both cells ask for the same link before any answer has come, which is when the requests must
    // be joined.
    for (LibraryItem* each : {cell(0, 0), cell(0, 1)}) {
        configure.cellItems(each, IndexPath{0, 0});
        configure.configureGoogleDriveItem(each, QStringLiteral(".png"), QStringLiteral("https://t/same"),
                                           QStringLiteral("same.png"));
    }
    settle();
    ASSERT_EQ(pending.size(), 1);
    // One callback fills both cells, so every cell waiting on the link has to be remembered until
    // the answer arrives.
    pending[0](true, green);
    EXPECT_EQ(cell(0, 0)->libraryItemImageView()->image().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(cell(0, 1)->libraryItemImageView()->image().pixelColor(1, 1), QColor(Qt::green));

    // A third cell asks after the picture has arrived. It must be filled by the settle alone: no
    // new callback is queued and none is run.
    configure.cellItems(cell(1, 0), IndexPath{1, 0});
    configure.configureGoogleDriveItem(cell(1, 0), QStringLiteral(".png"), QStringLiteral("https://t/same"),
                                       QStringLiteral("same.png"));
    settle();
    EXPECT_EQ(pending.size(), 1);
    EXPECT_EQ(cell(1, 0)->libraryItemImageView()->image().pixelColor(1, 1), QColor(Qt::green));
}

TEST_F(CellConfigureTest, SplitScreenCellsSelectByClickAndHideTheUploadBadge)
{
    auto& shared = GlobalObjects::shared();
    shared.isFromSplitScreen = true;
    const QString path = picture(QStringLiteral("listed.png"));
    {
        // The lock guards the list against other threads. The inner block gives it up before
        // showFile(), because a QMutex held here would deadlock if the cell code locked it on this
        // same thread.
        QMutexLocker locker(&shared.splitScreenFilesLock);
        shared.splitScreenFilesDataSource = {QUrl::fromLocalFile(path)};
    }
    showFile(path);
    settle();
    waitForPicture();
    settle();
    // In split screen the cell's own click gesture is off and the selection button takes its
    // place.
    EXPECT_FALSE(item->isClickGestureEnabled());
    EXPECT_TRUE(item->cellSelectionBtn()->isVisibleTo(item));
    // The file is already in the split screen list, so its cell starts out selected without any
    // click.
    EXPECT_TRUE(item->isSplitScreenItemSelected);
    EXPECT_TRUE(item->hasSelectedLook());
    EXPECT_FALSE(item->syncDriveSelectionBtn()->isVisibleTo(item));
}
}
