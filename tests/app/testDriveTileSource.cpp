/*
 * Puts stills on the fake drive and fetches them back, first by calling DriveTileSource directly,
 * then through a SplitView that finds it as the shared source. The preview maker and the shared
 * source are static settings, so each test that sets one clears it before its locals go.
 */
#include "app/DriveTileSource.h"
#include "cloud/CloudItemRecord.h"
#include "cloud/CloudTestFixture.h"

#include "display/SplitView.h"

#include <QBuffer>

// The tiles' way to Drive against the fake service: a still's bytes, a record's thumbnail, and a preview that only
// ever opens a web page.
class DriveTileSourceTest : public CloudTest {};

TEST_F(DriveTileSourceTest, DownloadsThumbnailsAndOpensOnlyWebPages)
{
    auto signedIn = makeClient();
    ASSERT_TRUE(signIn(*signedIn));
    FakeGoogleServer::File still;
    still.name = QStringLiteral("board.png");
    still.content = "png bytes";
    const QString id = server->addFile(still);
    // Built from the server's own description of the file. An empty list would give an empty map
    // here, which the assertion below catches.
    const QVariantMap record =
        CloudItemRecord::fromFiles(QJsonArray{FakeGoogleServer::resource(*server->file(id), server->contentBase())})
            .value(0)
            .toMap();
    ASSERT_FALSE(record.isEmpty());

    DriveTileSource source;
    // The outer optional says that an answer came, the inner one whether it holds bytes, so a
    // failed download also ends the wait.
    std::optional<std::optional<QByteArray>> bytes;
    source.download(id, [&bytes](std::optional<QByteArray> data) { bytes = data; });
    ASSERT_TRUE(TestEnvironment::waitFor([&bytes] { return bytes.has_value(); }));
    EXPECT_EQ(bytes->value_or(QByteArray()), QByteArray("png bytes"));

    std::optional<QImage> thumbnail;
    source.thumbnail(record, [&thumbnail](const QImage& image) { thumbnail = image; });
    EXPECT_FALSE(waitForValue(thumbnail).isNull());

    QList<QUrl> shown;
    // Records the link instead of opening a page, and returns true as a maker that showed it.
    DriveTileSource::setPreviewMaker([&shown](QWidget*, const QUrl& link) {
        shown.append(link);
        return true;
    });
    QWidget host;
    EXPECT_TRUE(source.showPreview(&host, id, record.value(QStringLiteral("weblink")).toString()));
    EXPECT_FALSE(source.showPreview(&host, id, QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(source.showPreview(&host, id, QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(source.showPreview(&host, id, CloudItemRecord::kNotPresent));
    // One entry for four calls: the three refused links never reached the maker.
    EXPECT_EQ(shown.size(), 1);
    // The maker holds a reference to the local list, so it must not outlast this test.
    DriveTileSource::setPreviewMaker({});
}

// A Drive still picked for the split screen reaches its tile through the installed source.
TEST_F(DriveTileSourceTest, DriveStillAppearsInItsTile)
{
    auto signedIn = makeClient();
    ASSERT_TRUE(signIn(*signedIn));
    // The size differs from the tile's 200 by 150, so the last check can tell the still's own size
    // from the tile's.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    FakeGoogleServer::File still;
    still.name = QStringLiteral("board.png");
    still.content = png;
    const QString id = server->addFile(still);
    const QVariantMap record =
        CloudItemRecord::fromFiles(QJsonArray{FakeGoogleServer::resource(*server->file(id), server->contentBase())})
            .value(0)
            .toMap();

    DriveTileSource source;
    TileCloudSource::setShared(&source);
    SplitView tile;
    tile.setGeometry(0, 0, 200, 150);
    tile.setUpDict(record);
    EXPECT_TRUE(TestEnvironment::waitFor([&tile] { return !tile.inputImage().isNull(); }));
    EXPECT_EQ(tile.inputImage().size(), QSize(40, 30));
    // The shared pointer is to a local, so it is cleared before that object is destroyed.
    TileCloudSource::setShared(nullptr);
}
