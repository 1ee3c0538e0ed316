#pragma once

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

// The web viewer's page: it goes only where a Drive file's web link may lead. Every navigation, the first load
// and every later link or redirect, is held to the same rule.
class WebKitPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebKitPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // https anywhere; plain http only to this machine (127.0.0.0/8, ::1), never a local file or another scheme.
    static bool isAllowedUrl(const QUrl& url);

signals:
    void navigationRefused(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};
