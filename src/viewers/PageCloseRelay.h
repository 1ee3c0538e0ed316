#pragma once

#include "FilesFolderVCDelegate.h"
#include "WebKitVCDelegate.h"

#include <QObject>

#include <functional>

// Hands a folder view's or web viewer's close to an opener that knows neither: a child of the page, it lives as
// long as the page does.
class PageCloseRelay : public QObject, public FilesFolderVCDelegate, public WebKitVCDelegate {
    Q_OBJECT
public:
    PageCloseRelay(QObject* page, std::function<void()> closed);

    void getSelectedCollectionView() override;
    void webViewDidClose() override;

private:
    std::function<void()> m_closed;
};
