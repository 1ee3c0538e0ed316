#pragma once

#include "core/NotificationCenter.h"

#include <QList>
#include <QPair>
#include <QString>

class QObject;

// The notifications a library screen follows while it is on screen: registered together, once however often the
// screen appears, and removed together.
class ScreenObservers {
public:
    explicit ScreenObservers(const QObject* screen);

    // Adds a name to the set; it is followed from the next observe().
    ScreenObservers& on(const QString& name, NotificationCenter::Handler handler);
    // What every library grid does on the selection bar's, the uploads' and the edit popover's notifications, by
    // the handlers of the same names.
    template <class Screen> ScreenObservers& onSelectionBarAndEdits(Screen* screen)
    {
        return on(QStringLiteral("DismissBottomBar"), [screen](const Notification&) { screen->dismissBottomBar(); })
            .on(QStringLiteral("DeleteChosenFile"),
                [screen](const Notification& n) { screen->deleteChosenFile(n.object); })
            .on(QStringLiteral("DisableOrEnableBtnsForUpload"),
                [screen](const Notification& n) { screen->enableOrDisableBtnsActionsForUpload(n.object); })
            .on(QStringLiteral("dismissBottomBarBeforeManualUploadStarts"),
                [screen](const Notification&) { screen->dismissBottomBarBeforeManualUploadStarts(); })
            .on(QStringLiteral("editReloadCollectionView"),
                [screen](const Notification&) { screen->editReloadCollectionView(); })
            .on(QStringLiteral("reloadCollectionViewForDeleteOperation"),
                [screen](const Notification&) { screen->reloadCollectionViewForDeleteOperation(); })
            .on(QStringLiteral("reloadCollectionViewForMoveOperationCancelled"),
                [screen](const Notification&) { screen->reloadCollectionViewForMoveOperationCancelled(); })
            .on(QStringLiteral("CancelEditOperationNotification"),
                [screen](const Notification&) { screen->refreshViewForUserCanceledEditOperation(); });
    }
    void observe();
    void forget();
    bool isObserving() const { return m_observing; }

private:
    const QObject* m_screen;
    QList<QPair<QString, NotificationCenter::Handler>> m_handlers;
    bool m_observing = false;
};
