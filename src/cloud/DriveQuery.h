#pragma once

#include <QString>

// The Drive "q" texts of the client's listings. Every value placed inside a quoted literal is escaped first, so a
// name such as "O'Brien" is searched for as it is and cannot change the query.
class DriveQuery {
public:
    static QString literal(const QString& value);

    static QString media();
    static QString folders();
    static QString children(const QString& folderID);
    static QString starred();
    static QString starredImages();
    static QString images();
    static QString recent(const QString& timestamp);
    static QString search(const QString& keyword);
    static QString appFolder();
    static QString inParents(const QString& folderID);

    // "fields" selections: every page, every page with the list kind, the first page only.
    static QString allPages() { return QStringLiteral("nextPageToken,files(*)"); }
    static QString allPagesWithKind() { return QStringLiteral("kind,nextPageToken,files(mimeType,*)"); }
    static QString firstPage() { return QStringLiteral("files(*)"); }
};
