#pragma once

#include "library/LibraryPages.h"

// The Library tab's pages made of this folder's screens: the view-all grid (ViewallVC), the folder view
// (FilesFolderVC) and the web viewer (WebKitVC), each made through the Coordinator.
class LibraryViewerPages : public LibraryPages {
public:
    QWidget* makeViewAllPage(QWidget* container) override;
    void openFolder(QWidget* container, const QVariant& folder, std::function<void(QWidget*)> opened,
                    std::function<void()> closed) override;
    void presentWebPage(QWidget* presenter, const QString& link, std::function<void()> closed) override;
};
