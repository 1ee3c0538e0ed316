/*
 * Serves tiles from Google Drive: file bytes and thumbnails go through a GoogleAPI object kept for
 * this source, while previews go to a function shared by all sources. setPreviewMaker has to run
 * before showPreview can succeed, since an empty function makes it refuse.
 */
#include "DriveTileSource.h"

#include "cloud/CloudItemRecord.h"
#include "cloud/GoogleAPI.h"
#include "core/Singleton.h"

DriveTileSource::DriveTileSource() = default;

DriveTileSource::~DriveTileSource() = default;

namespace {
DriveTileSource::PreviewMaker& previewMaker()
{
    // A static local is built on first use, so the maker can be set or read at any point of
    // start-up.
    static DriveTileSource::PreviewMaker maker;
    return maker;
}
}

GoogleAPI& DriveTileSource::client()
{
    // Made on first use, so a run that never shows a Drive file never reads the keychain for it.
    if (!m_client)
        m_client = std::make_unique<GoogleAPI>();
    return *m_client;
}

void DriveTileSource::download(const QString& fileID, std::function<void(std::optional<QByteArray>)> completion)
{
    client().downloadContent(fileID, std::move(completion));
}

bool DriveTileSource::showPreview(QWidget* host, const QString& fileID, const QString& webLink)
{
    const QUrl link(webLink);
    // Only a web page of the drive: no other scheme ever reaches the web view.
    if (!host || !previewMaker() || !link.isValid() || link.host().isEmpty()
        || (link.scheme() != QLatin1String("https") && link.scheme() != QLatin1String("http"))) {
        VLOG_WARNING(QStringLiteral("No preview for Drive file ") + fileID);
        return false;
    }
    return previewMaker()(host, link);
}

void DriveTileSource::thumbnail(const QVariantMap& record, std::function<void(QImage)> completion)
{
    const QString link = record.value(QStringLiteral("thumbnail")).toString();
    // Without a link the completion is not called at all, so the caller must not wait for it.
    if (link.isEmpty() || link == CloudItemRecord::kNotPresent)
        return;
    client().updateThumbnailImage(link, record.value(QStringLiteral("name")).toString(),
                                  [completion = std::move(completion)](const QImage& image, const QString& message) {
                                      // A failed fetch stays silent too; the completion runs only
                                      // on "Success".
                                      if (message == QLatin1String("Success") && completion)
                                          completion(image);
                                  });
}

void DriveTileSource::setPreviewMaker(PreviewMaker maker)
{
    previewMaker() = std::move(maker);
}
