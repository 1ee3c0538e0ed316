#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

// What a tile and the split-screen list need of the cloud drive: a file's bytes, the thumbnail of a Drive record
// and the web preview of a video. The cloud subsystem installs its implementation; until then every request is
// logged and answers nothing.
class TileCloudSource {
public:
    virtual ~TileCloudSource() = default;
    // completion may run on any thread; no bytes when the download failed.
    virtual void download(const QString& fileID, std::function<void(std::optional<QByteArray>)> completion);
    // Shows the drive's preview page (the record's web link) inside host; false when no preview can be shown.
    virtual bool showPreview(QWidget* host, const QString& fileID, const QString& webLink);
    // completion runs on the main thread with the record's thumbnail; it may never run when none can be had.
    virtual void thumbnail(const QVariantMap& record, std::function<void(QImage)> completion);

    static TileCloudSource& shared();
    // Not owned; nullptr returns to the logging stand-in.
    static void setShared(TileCloudSource* source);
};
