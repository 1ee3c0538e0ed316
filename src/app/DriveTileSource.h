#pragma once

#include "display/TileCloudSource.h"

#include <memory>

class GoogleAPI;

// What a display tile asks of Google Drive, answered by a Drive client of its own: a file's bytes for a still.
class DriveTileSource : public TileCloudSource {
public:
    DriveTileSource();
    ~DriveTileSource() override;

    void download(const QString& fileID, std::function<void(std::optional<QByteArray>)> completion) override;

private:
    std::unique_ptr<GoogleAPI> m_client;
};
