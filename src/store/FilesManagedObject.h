#pragma once

#include "Files.h"
#include "Users.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Favourite and quick-access records of each account, matched by file identifier alone (the drive type is
// stored, never used to find rows). Lists are newest first by modification time. Main thread only.
class FilesManagedObject {
public:
    static FilesManagedObject& shared();

    // Callers that do not select by identifier pass this text as identifier; it is not read.
    static inline const QString kNotRequired = QStringLiteral("not requried");
    // Recording quick access for a file with this many rows trims the account's quick-access list first.
    static constexpr int kExcessQuickAccessRows = 13;

    void favoriteEntity(const QDateTime& createdDateTime, const QString& drivetype, const QString& identifier,
                        bool isFavourite, const QDateTime& modifiedDateTime, const QString& parentID,
                        const QString& email, const QString& thumURL, const QString& fileExtension,
                        const QString& name);
    void qucikAccess(const QDateTime& createdDateTime, const QString& drivetype, const QString& identifier,
                     bool isQuickAcess, const QDateTime& modifiedDateTime, const QString& parentID,
                     const QString& email, const QString& thumURL, const QString& fileExtension, const QString& name);
    QList<Files> fetchFiles(const QString& email, bool byIdentifier, const QString& identifier, bool quickAccess,
                            bool favourite);
    void unFavorites(const QString& email, const QString& drivetype, const QString& identifier, bool isFavorite);
    void deleteFavorites(const QString& email, const QString& driveType, const QString& identifier);
    void deleteFile(const QString& email, const QString& identifier);
    void moveFile(const QString& identifier, const QString& newPath, const QString& email);
    void deleteExcessQuickAccess(const QString& email, const QString& driveType);

private:
    FilesManagedObject();
    void insertFavourite(const QList<Users>& results, const QDateTime& createdDateTime, const QString& drivetype,
                         const QString& identifier, bool isFavourite, const QDateTime& modifiedDateTime,
                         const QString& parentID, const QString& thumURL, const QString& fileExtension,
                         const QString& name, bool quickAccess);
};
