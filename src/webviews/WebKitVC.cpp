/*
 * Shows one web page in a sheet, with the shared loader over it until loading starts or fails. The
 * constructor builds the controls and puts up the loader; showing the sheet then runs
 * viewWillAppear(), which loads playerURL, so the address has to be set before the sheet is shown.
 * m_started records whether the engine began loading, which separates a page that never came from
 * one that broke off later. Closing ends in closeEvent(), where m_closed keeps the notices to a
 * single round.
 */
#include "WebKitVC.h"

#include "WebKitPage.h"
#include "viewers/WebKitVCDelegate.h"

#include "core/InterfaceFlags.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/LoaderView.h"
#include "widgets/SheetHeaderBar.h"
#include "widgets/WidgetStyle.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>

WebKitVC::WebKitVC(const InterfaceFlags& flags, QWidget* parent)
    : WebSheet(parent)
    , m_flags(flags)
{
    setObjectName(QStringLiteral("WebKitVC"));
    auto* strip = new SheetHeaderBar(QStringLiteral("backBtnView"), QStringLiteral("backBtn"), tr("Back"), this);
    strip->row()->addStretch();
    m_backBtnView = strip;
    m_backBtn = strip->button();

    // Off the record: no cookies, cache or history outlive the sheet.
    m_profile = new QWebEngineProfile(this);
    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    // Media in the page may start playing without a click.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    m_webView = new QWebEngineView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_page = new WebKitPage(m_profile, m_webView);
    m_webView->setPage(m_page);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_backBtnView);
    column->addWidget(m_webView, 1);

    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        // A started load has already stopped the timer; should a time-out still get through, it
        // must not stop a page that is arriving.
        if (m_started)
            return;
        if (m_webView)
            m_webView->stop();
        didFailProvisionalNavigation(QStringLiteral("The request timed out."));
    });
    connect(m_backBtn, &QPushButton::clicked, this, &WebKitVC::backBtnAction);
    connect(m_page, &QWebEnginePage::loadStarted, this, &WebKitVC::didStartProvisionalNavigation);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebKitVC::didFinishNavigation);
    connect(m_page, &WebKitPage::navigationRefused, this,
            [this] { didFailProvisionalNavigation(QStringLiteral("The address is not allowed.")); });
    viewDidLoad();
}

// The page is a child of the view and is deleted with it. The profile was added to the sheet
// before the view, so Qt's own clean-up would delete it first.
WebKitVC::~WebKitVC()
{
    // The page goes before its profile.
    delete m_webView;
    m_webView = nullptr;
}

void WebKitVC::viewDidLoad()
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("WebKitVC { background: black; }"));
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
}

void WebKitVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; loading again then would restart the page the user is watching.
    if (!event->spontaneous())
        viewWillAppear();
}

void WebKitVC::viewWillAppear()
{
    // Without a load no time-out runs either, and requestedUrl() keeps its earlier value.
    if (m_flags.isWindowMiniaturized || playerURL.isEmpty() || !m_webView)
        return;
    // Reset before load(), so a sheet shown again judges its new load afresh.
    m_started = false;
    m_requestedUrl = playerURL;
    m_profile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    m_timeout->start(Timing::ms(kRequestTimeoutSeconds));
    m_webView->load(playerURL);
    Utilize::shared().checkNetworkStatusForGoogleDrive(this);
}

// The time-out limits only the wait for this signal: a page that has begun may take as long as it
// needs. The loader goes now rather than at the end, so the page is visible while it fills.
void WebKitVC::didStartProvisionalNavigation()
{
    m_started = true;
    m_timeout->stop();
    VLOG_DEBUG(QStringLiteral("Strat to load"));
    LoaderView::shared().hideLoader();
}

void WebKitVC::didFinishNavigation(bool ok)
{
    m_timeout->stop();
    // Only a load that never started counts as failed here. With ok false after a start, the code
    // below runs as for a finished page and the view keeps what it shows.
    if (!ok && !m_started) {
        didFailProvisionalNavigation(QStringLiteral("The page could not be loaded."));
        return;
    }
    VLOG_DEBUG(QStringLiteral("finish to load"));
    LoaderView::shared().hideLoader();
}

// The sheet stays open after a failure, and the user leaves it with the back button. The reason
// goes to standard output and is flushed at once, as output to a pipe or file would otherwise wait
// in the buffer.
void WebKitVC::didFailProvisionalNavigation(const QString& reason)
{
    m_timeout->stop();
    std::printf("%s\n", qPrintable(reason));
    std::fflush(stdout);
    LoaderView::shared().hideLoader();
}

void WebKitVC::backBtnAction()
{
    closeWebView();
}

void WebKitVC::closeWebView()
{
    close();
}

void WebKitVC::closeEvent(QCloseEvent* event)
{
    // The back button, Escape and the window's close button all end here: the presenter is told once and every
    // library cell re-arms its play button.
    if (!m_closed) {
        // Set before the delegate is called, so a delegate that closes the sheet again from
        // webViewDidClose() does not repeat this block. It is not reset, so one sheet announces
        // one closing.
        m_closed = true;
        if (WebKitVCDelegate* receiver = delegate())
            receiver->webViewDidClose();
        m_timeout->stop();
        NotificationCenter::shared().post(QStringLiteral("updateCellPlayBtnsCount"));
    }
    WebSheet::closeEvent(event);
}
