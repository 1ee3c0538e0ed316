#pragma once

#include "display/TileCloudSource.h"

#include <QUrl>

#include <memory>

class GoogleAPI;

// What a display tile and the split-screen list ask of Google Drive, answered by a Drive client of its own: a
// file's bytes for a still, a record's thumbnail, and the web preview of a video, shown by the preview maker the
// executable installs (the web engine is linked by the executable alone).
class DriveTileSource : public TileCloudSource {
public:
    using PreviewMaker = std::function<bool(QWidget* host, const QUrl& webLink)>;

    DriveTileSource();
    ~DriveTileSource() override;

    void download(const QString& fileID, std::function<void(std::optional<QByteArray>)> completion) override;
    bool showPreview(QWidget* host, const QString& fileID, const QString& webLink) override;
    void thumbnail(const QVariantMap& record, std::function<void(QImage)> completion) override;

    static void setPreviewMaker(PreviewMaker maker);

private:
    GoogleAPI& client();

    std::unique_ptr<GoogleAPI> m_client;
};
