/*
 * Builds the search expressions for Drive file listings as plain text, without sending anything.
 * Ids, times and keywords given by callers pass through one quoting helper before they are joined
 * with the fixed conditions.
 */
#include "DriveQuery.h"

namespace {
// A bare chain of "or" terms: put brackets around it before joining it with "and", or the added
// condition would not apply to the whole chain.
const QString kMediaTypes = QStringLiteral(
    "mimeType = 'image/jpeg' or mimeType = 'image/png' or mimeType = 'video/mp4' or mimeType = 'video/quicktime' "
    "or mimeType = 'video/x-m4v'");
}

QString DriveQuery::literal(const QString& value)
{
    QString escaped = value;
    // Backslashes must go first, otherwise those added for the quotes would be doubled again. The
    // value O'Neil becomes 'O\'Neil'.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString DriveQuery::media()
{
    return QStringLiteral("(") + kMediaTypes + QStringLiteral(" or mimeType = 'application/pdf') and trashed = false");
}

QString DriveQuery::folders()
{
    return QStringLiteral("(mimeType='application/vnd.google-apps.folder') and trashed = false");
}

QString DriveQuery::children(const QString& folderID)
{
    // The starred term sits inside the brackets, so a starred child matches whatever its type, but
    // it must still be in this folder and not in the trash.
    return literal(folderID) + QStringLiteral(" in parents and (") + kMediaTypes
        + QStringLiteral(" or mimeType = 'application/vnd.google-apps.folder' or mimeType = 'application/pdf' or "
                         "starred = true) and trashed = false");
}

QString DriveQuery::starred()
{
    // Here starred is joined with "and", so it narrows the listed types instead of widening them.
    return QStringLiteral("(") + kMediaTypes
        + QStringLiteral(" or mimeType = 'application/vnd.google-apps.folder' or mimeType = 'application/pdf') and "
                         "starred = true and trashed = false");
}

QString DriveQuery::starredImages()
{
    return QStringLiteral("(mimeType = 'image/jpeg' or mimeType = 'image/png') and starred = true and trashed = false");
}

QString DriveQuery::images()
{
    return QStringLiteral("(mimeType = 'image/jpeg' or mimeType = 'image/png' or starred = true) and trashed = false");
}

QString DriveQuery::recent(const QString& timestamp)
{
    return QStringLiteral("modifiedTime > ") + literal(timestamp) + QStringLiteral(" and ( ") + kMediaTypes
        + QStringLiteral(" or mimeType = 'application/pdf' or starred = true) and trashed = false");
}

QString DriveQuery::search(const QString& keyword)
{
    const QString quoted = literal(keyword);
    return QStringLiteral("name contains ") + quoted + QStringLiteral(" or fullText contains ") + quoted;
}

QString DriveQuery::appFolder()
{
    // No name is compared here, so the answer can hold other folders and starred files, and the
    // caller has to pick from it.
    return QStringLiteral("(mimeType='application/vnd.google-apps.folder' or starred = true) and trashed = false");
}

QString DriveQuery::inParents(const QString& folderID)
{
    return literal(folderID) + QStringLiteral(" in parents");
}
