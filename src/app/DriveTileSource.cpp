#include "DriveTileSource.h"

#include "cloud/GoogleAPI.h"

DriveTileSource::DriveTileSource() = default;

DriveTileSource::~DriveTileSource() = default;

void DriveTileSource::download(const QString& fileID, std::function<void(std::optional<QByteArray>)> completion)
{
    // Made on first use, so a run that never shows a Drive file never reads the keychain for it.
    if (!m_client)
        m_client = std::make_unique<GoogleAPI>();
    m_client->downloadContent(fileID, std::move(completion));
}
