#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

// The pages the Library tab places in its containers without owning their code: the view-all grid, the folder
// view and the web viewer of Drive files. The application hands the tab an implementation.
class LibraryPages {
public:
    virtual ~LibraryPages() = default;
    // The view-all grid laid into container. Each time the container is shown the grid shows
    // GlobalObjects::viewAllDataSource under GlobalObjects::header.
    virtual QWidget* makeViewAllPage(QWidget* container) = 0;
    // A folder view over container, filling it, for a local folder URL or a Drive folder record; handed to opened
    // on the main thread. closed runs when the view closes itself with its back button.
    virtual void openFolder(QWidget* container, const QVariant& folder, std::function<void(QWidget*)> opened,
                            std::function<void()> closed) = 0;
    // A Drive file's web page over presenter; closed runs when the viewer closes.
    virtual void presentWebPage(QWidget* presenter, const QString& link, std::function<void()> closed) = 0;
};
