/*
 * Fallback answers for cloud requests: each one logs a warning naming the file and delivers no
 * data. One global pointer decides whether shared() hands out an installed source or this logging
 * one.
 */
#include "TileCloudSource.h"

#include "core/Singleton.h"

namespace {
// A plain pointer without locking, so setShared() must not run while another thread is in
// shared().
TileCloudSource* installed = nullptr;
}

void TileCloudSource::download(const QString& fileID, std::function<void(std::optional<QByteArray>)> completion)
{
    // The completion is dropped uncalled, so a caller must not block on it.
    Q_UNUSED(completion);
    VLOG_WARNING(QStringLiteral("No cloud drive is installed; file %1 is not downloaded").arg(fileID));
}

bool TileCloudSource::showPreview(QWidget* host, const QString& fileID, const QString& webLink)
{
    Q_UNUSED(host);
    Q_UNUSED(webLink);
    VLOG_WARNING(QStringLiteral("No cloud drive is installed; no preview of file %1").arg(fileID));
    return false;
}

void TileCloudSource::thumbnail(const QVariantMap& record, std::function<void(QImage)> completion)
{
    Q_UNUSED(completion);
    VLOG_WARNING(QStringLiteral("No cloud drive is installed; no thumbnail of file %1")
                     .arg(record.value(QStringLiteral("fileID")).toString()));
}

TileCloudSource& TileCloudSource::shared()
{
    static TileCloudSource standIn;
    return installed ? *installed : standIn;
}

void TileCloudSource::setShared(TileCloudSource* source)
{
    installed = source;
}
