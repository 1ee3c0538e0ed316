#pragma once

#include "accounts/HubWebPage.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class QTimer;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class WebKitPage;

// A settings hub page that shows its document inside the window: the help manual (a PDF), the terms or the privacy
// policy. It runs in a private, off-the-record profile without access to local files and opens only https pages
// (http only on this machine). Until the page arrives it says it is loading; a page that cannot be loaded, takes
// longer than the time-out or is not allowed is replaced by a message saying so, with a button to try again.
class HubBrowserPage : public HubWebPage {
    Q_OBJECT
public:
    static constexpr double kRequestTimeoutSeconds = 60.0;

    explicit HubBrowserPage(const QString& title, QWidget* parent = nullptr);
    ~HubBrowserPage() override;

    QWebEngineView* webView() const { return m_webView; }
    QWebEngineProfile* profile() const { return m_profile; }
    // The text shown in place of the page; empty while the page itself shows.
    QString message() const;
    QPushButton* retryBtn() const { return m_retry; }

protected:
    void open(const QUrl& url) override;

private:
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void showMessage(const QString& text, bool canRetry);
    void fail(const QString& text);

    QString m_title;
    QWebEngineProfile* m_profile = nullptr;
    WebKitPage* m_page = nullptr;
    QWebEngineView* m_webView = nullptr;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_messageView = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
    QTimer* m_timeout = nullptr;
    bool m_failed = false;
};
