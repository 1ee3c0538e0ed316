/*
 * Opens addresses through the desktop's own handler; shared() hands out an installed replacement
 * for as long as one is set.
 */
#include "SystemBrowser.h"

#include <QDesktopServices>

namespace {
SystemBrowser* installed = nullptr;
}

bool SystemBrowser::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

SystemBrowser& SystemBrowser::shared()
{
    static SystemBrowser desktop;
    return installed ? *installed : desktop;
}

void SystemBrowser::setShared(SystemBrowser* browser)
{
    installed = browser;
}
