#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// What the shared state and the utilities need of the local-drive service. The default works on the file
// system directly; the file-operations side may install its own service, which must keep these contracts.
class LocalDriveService {
public:
    virtual ~LocalDriveService() = default;

    // Removes the file or folder at the path; calls completionBlock once, before returning, with the outcome.
    virtual void removeLocalFiles(const QString& pathComponent, const std::function<void(bool)>& completionBlock);
    // The current local time to a tenth of a millisecond at most.
    virtual QDateTime formattedLocalDate();
    // Calls completionHandler once, before returning, with the creation and modification dates; the current
    // time for both when the file cannot be read.
    virtual void getLocalFilesCreatedAndModifiedData(
        const QString& filePath, const std::function<void(const QDateTime&, const QDateTime&)>& completionHandler);

    static LocalDriveService& shared();
    // The service is not owned; nullptr restores the default.
    static void setShared(LocalDriveService* service);
};
