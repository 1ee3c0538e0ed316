#pragma once

#include <QJsonArray>
#include <QVariantList>

#include <memory>
#include <optional>

// Receiver of the Drive client's delegate-path answers; every method is optional. The client holds its delegate
// weakly: a destroyed delegate is never called.
class GoogleAPIDelegate {
public:
    virtual ~GoogleAPIDelegate() = default;
    // Raw Drive file resources of a listing (none after a failure); isFailure when the list has no element.
    virtual void getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure)
    {
        Q_UNUSED(files);
        Q_UNUSED(isFailure);
    }
    // Cloud item records made from raw files handed back through getFileFoldersNames().
    virtual void getGoogleDriveFileNames(const QVariantList& records) { Q_UNUSED(records); }
    virtual void getRecentCreatedFiles(const QVariantList& records) { Q_UNUSED(records); }

    std::weak_ptr<void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<void> m_lifetime{std::make_shared<int>(0)};
};
