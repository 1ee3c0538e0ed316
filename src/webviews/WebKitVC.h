#pragma once

#include "viewers/WebSheet.h"

class InterfaceFlags;
class QPushButton;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;
class WebKitPage;

// A sheet showing the web page of a Drive file (a movie the application does not download, a PDF). The page runs
// in a private, off-the-record profile with no access to local files, and only https pages (http only on this
// machine) are opened. A loader covers the page until it starts loading, fails or its 60 s time-out passes; the
// back button closes the sheet, tells the presenter and announces "updateCellPlayBtnsCount". Main thread only.
class WebKitVC : public WebSheet {
    Q_OBJECT
public:
    static constexpr double kRequestTimeoutSeconds = 60.0;

    // flags: no page loads while the window is minimised.
    explicit WebKitVC(const InterfaceFlags& flags, QWidget* parent = nullptr);
    ~WebKitVC() override;

    void viewDidLoad();
    void viewWillAppear();
    void backBtnAction();
    void closeWebView();

    QWebEngineView* webView() const { return m_webView; }
    QWidget* backBtnView() const { return m_backBtnView; }
    QPushButton* backBtn() const { return m_backBtn; }
    WebKitPage* page() const { return m_page; }
    QWebEngineProfile* profile() const { return m_profile; }
    // The page asked for last; empty when nothing was loaded.
    QUrl requestedUrl() const { return m_requestedUrl; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void didStartProvisionalNavigation();
    void didFinishNavigation(bool ok);
    void didFailProvisionalNavigation(const QString& reason);

    const InterfaceFlags& m_flags;
    QWidget* m_backBtnView = nullptr;
    QPushButton* m_backBtn = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    WebKitPage* m_page = nullptr;
    QWebEngineView* m_webView = nullptr;
    QTimer* m_timeout = nullptr;
    QUrl m_requestedUrl;
    bool m_started = false;
    bool m_closed = false;
};
