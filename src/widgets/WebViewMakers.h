#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class InterfaceFlags;
class QWidget;

// What the web views module makes. The executable does not link the web engine: it loads the module once its first
// window has painted and takes these from the module's entry.
struct WebViewMakers {
    // The web viewer of a Drive file (a WebSheet), on the application's interface flags.
    std::function<QWidget*(const InterfaceFlags& flags)> webSheet;
    // A settings hub page that shows its document inside the window (a HubWebPage), by the row's title.
    std::function<QWidget*(const QString& title)> hubPage;
    // Shows the web preview of a Drive video inside host; false when it cannot.
    std::function<bool(QWidget* host, const QUrl& webLink)> drivePreview;
};

// The module's entry, exported as kWebViewsEntry: fills the makers. Main thread.
using WebViewsEntry = void (*)(WebViewMakers& makers);
inline constexpr char kWebViewsEntry[] = "velmoWebViews";
