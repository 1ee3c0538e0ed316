// The entry of the web views module.
#include "HubBrowserPage.h"
#include "WebKitVC.h"

#include "widgets/WebViewMakers.h"

#include <QVBoxLayout>
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT void velmoWebViews(WebViewMakers& makers)
{
    // The sheet keeps a reference to flags, not a copy, so they must outlive it.
    makers.webSheet = [](const InterfaceFlags& flags) { return new WebKitVC(flags); };
    makers.hubPage = [](const QString& title) { return new HubBrowserPage(title); };
    makers.drivePreview = [](QWidget* host, const QUrl& webLink) {
        // Earlier previews are deleted once control returns to the event loop, so one of them may
        // still be running the code that led here.
        for (QWidget* old : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            old->deleteLater();
        // The search above finds widgets only, so a layout from an earlier preview survives and is
        // used again.
        if (!host->layout()) {
            auto* layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        auto* page = new QWebEngineView(host);
        host->layout()->addWidget(page);
        page->load(webLink);
        return true;
    };
}
