#pragma once

#include <QUrl>

// The user's web browser, where the consent page of a sign-in opens. Tests install one that answers the page
// itself.
class SystemBrowser {
public:
    virtual ~SystemBrowser() = default;
    virtual bool openUrl(const QUrl& url);

    static SystemBrowser& shared();
    // Not owned; nullptr restores the desktop's browser.
    static void setShared(SystemBrowser* browser);
};
