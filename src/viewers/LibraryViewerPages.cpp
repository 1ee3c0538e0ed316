/*
 * Makes the library's screens through the Coordinator and sets them up for the page that asked.
 * The folder view and the web viewer each get a PageCloseRelay as delegate, which carries their
 * closing back to the opener's callback.
 */
#include "LibraryViewerPages.h"

#include "FilesFolderVC.h"
#include "PageCloseRelay.h"
#include "ViewallVC.h"
#include "WebSheet.h"

#include "store/GlobalObjects.h"
#include "widgets/Coordinator.h"

#include <QPointer>
#include <QUrl>

QWidget* LibraryViewerPages::makeViewAllPage(QWidget* container)
{
    // Made as registered, with the state the application hands its library screens.
    QWidget* page = Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("ViewallVC"));
    // If the Coordinator makes no page, the caller receives null.
    if (page)
        page->setParent(container);
    return page;
}

void LibraryViewerPages::openFolder(QWidget* container, const QVariant& folder, std::function<void(QWidget*)> opened,
                                    std::function<void()> closed)
{
    QPointer<QWidget> over(container);
    Coordinator::shared().instantiateFilesFolderVC<FilesFolderVC>(
        [over, folder, opened = std::move(opened), closed = std::move(closed)](FilesFolderVC* view) {
            // The container may be gone when the view arrives; the view has no parent yet, so it
            // is deleted here.
            if (!over) {
                delete view;
                return;
            }
            view->setDelegate(new PageCloseRelay(view, closed));
            // A URL is a local folder; anything else is taken as a Drive record and becomes the
            // next step of the Drive path.
            if (folder.typeId() == QMetaType::QUrl) {
                view->localDriveFolderPath = folder.toUrl();
            } else {
                view->folderDataSource = folder.toMap();
                view->googleDriveFolderPath.append(folder);
            }
            view->objects().isFromSplitScreen = false;
            // setParent hides a widget, so show must come after it.
            view->setParent(over);
            view->setGeometry(0, 0, over->width(), over->height());
            view->show();
            view->raise();
            if (opened)
                opened(view);
        });
}

void LibraryViewerPages::presentWebPage(QWidget* presenter, const QString& link, std::function<void()> closed)
{
    Coordinator::shared().present<WebSheet>(presenter, QStringLiteral("Main"), QStringLiteral("WebKitVC"),
                                            [link, closed = std::move(closed)](WebSheet* viewer) {
                                                viewer->setDelegate(new PageCloseRelay(viewer, closed));
                                                // A link such as page/one parses but has no scheme,
                                                // so the viewer gets an empty URL instead.
                                                const QUrl url(link, QUrl::StrictMode);
                                                viewer->playerURL =
                                                    url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
                                            });
}
