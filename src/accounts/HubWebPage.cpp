/*
 * Accepts only a valid address with a scheme, and stores it before calling open().
 */
#include "HubWebPage.h"

HubWebPage::HubWebPage(QWidget* parent)
    : QWidget(parent)
{
}

void HubWebPage::load(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    m_url = url;
    ++m_loads;
    open(url);
}
