#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a tile needs of the cloud drive: a file's bytes and the web preview of a video. The cloud subsystem
// installs its implementation; until then both requests are logged and answer nothing.
class TileCloudSource {
public:
    virtual ~TileCloudSource() = default;
    // completion may run on any thread; no bytes when the download failed.
    virtual void download(const QString& fileID, std::function<void(std::optional<QByteArray>)> completion);
    // Shows the drive's preview page of the file inside host; false when no preview can be shown.
    virtual bool showPreview(QWidget* host, const QString& fileID);

    static TileCloudSource& shared();
    // Not owned; nullptr returns to the logging stand-in.
    static void setShared(TileCloudSource* source);
};
