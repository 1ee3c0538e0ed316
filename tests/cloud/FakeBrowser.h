#pragma once

#include "cloud/SystemBrowser.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

// A browser that answers the consent page the way a user who approves would: it follows the consent server's
// redirect to the application's loopback listener. With `follow` off it only records the page (the user walks
// away).
class FakeBrowser : public SystemBrowser {
public:
    bool follow = true;
    QList<QUrl> opened;
    int redirectStatus = 0;

    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        if (!follow)
            return true;
        QNetworkRequest consent(url);
        consent.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* page = m_network.get(consent);
        QObject::connect(page, &QNetworkReply::finished, page, [this, page] {
            page->deleteLater();
            const QUrl redirect = page->url().resolved(QUrl(QString::fromLatin1(page->rawHeader("Location"))));
            if (redirect.isEmpty() || redirect == page->url())
                return;
            QNetworkReply* back = m_network.get(QNetworkRequest(redirect));
            QObject::connect(back, &QNetworkReply::finished, back, [this, back] {
                redirectStatus = back->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                back->deleteLater();
            });
        });
        return true;
    }

private:
    QNetworkAccessManager m_network;
};
