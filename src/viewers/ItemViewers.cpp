/*
 * Opens a library entry over the presenting widget: a Drive record's link in a WebSheet, a local
 * file URL in a PlayerVC. Each function checks the entry's type first and returns without effect
 * if it does not fit.
 */
#include "ItemViewers.h"

#include "WebSheet.h"

#include "core/Singleton.h"
#include "library/LibraryEntries.h"
#include "player/PlayerVC.h"
#include "store/Utilize.h"
#include "widgets/Coordinator.h"

#include <QUrl>

namespace ItemViewers {

void presentWebLink(QWidget* presenter, const QVariant& entry)
{
    // An entry that is no map yields an invalid link, which the type check rejects.
    const QVariant link = entry.toMap().value(QStringLiteral("weblink"));
    if (!LibraryEntries::isCloudEntry(entry) || link.typeId() != QMetaType::QString)
        return;
    VLOG_INFO(QStringLiteral("weburl link ") + link.toString());
    Coordinator::shared().presentWebKitVC<WebSheet>(presenter, link.toString());
}

void playLocalMovie(QWidget* presenter, const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QUrl)
        return;
    Utilize::shared().quickAccessDataBase(entry.toUrl().toLocalFile());
    VLOG_INFO(QStringLiteral("play ") + entry.toUrl().toLocalFile());
    Coordinator::shared().presentPlayerVC<PlayerVC>(presenter, entry.toUrl());
}
}
