/*
 * Shows one web document, with a stacked layout that has either a message or the web view in
 * front. open() puts up the loading message, starts the time-out and loads the address; the
 * engine's loading events, the time-out and refused navigations then bring the web view forward or
 * end in fail(). m_failed is cleared by open() and set by fail(), so later events of the same load
 * can tell that it has been given up.
 */
#include "HubBrowserPage.h"

#include "core/Singleton.h"
#include "core/Timing.h"
#include "WebKitPage.h"
#include "widgets/DialogLook.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

HubBrowserPage::HubBrowserPage(const QString& title, QWidget* parent)
    : HubWebPage(parent)
    , m_title(title)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("HubBrowserPage { background: white; }"));

    // Off the record: no cookies, cache or history outlive the run.
    m_profile = new QWebEngineProfile(this);
    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    // The manual is a PDF document; the engine's own viewer shows it.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    m_webView = new QWebEngineView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_page = new WebKitPage(m_profile, m_webView);
    m_webView->setPage(m_page);

    m_messageView = new QWidget(this);
    m_messageView->setObjectName(QStringLiteral("messageView"));
    auto* column = new QVBoxLayout(m_messageView);
    column->setContentsMargins(32, 32, 32, 32);
    column->addStretch();
    m_message = new QLabel(m_messageView);
    m_message->setObjectName(QStringLiteral("messageLbl"));
    // Plain text, so a title containing markup is shown literally.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    DialogLook::applyNote(m_message);
    m_retry = new QPushButton(tr("Try again"), m_messageView);
    m_retry->setObjectName(QStringLiteral("retryBtn"));
    DialogLook::applyPrimaryButton(m_retry);
    column->addWidget(m_message);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch();

    m_stack = new QStackedLayout(this);
    m_stack->addWidget(m_messageView);
    m_stack->addWidget(m_webView);
    // Until an address loads; an installation without one for this page leaves it so.
    showMessage(tr("%1 is not available in this installation.").arg(m_title), false);

    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        VLOG_WARNING(m_title + QStringLiteral(" page timed out"));
        // fail() runs before stop(), so anything the engine reports while stopping finds m_failed
        // set and cannot bring the web view forward.
        fail(tr("%1 took too long to load. Check the internet connection and try again.").arg(m_title));
        m_webView->stop();
    });
    // Goes through open() again, which clears the earlier failure and restarts the time-out.
    connect(m_retry, &QPushButton::clicked, this, [this] { open(url()); });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &HubBrowserPage::loadingChanged);
    // A refused link leaves the shown page in place; refused before anything showed, the page says why.
    connect(m_page, &WebKitPage::navigationRefused, this, [this] {
        if (m_stack->currentWidget() != m_messageView)
            return;
        fail(tr("%1 cannot be shown: its address is not allowed.").arg(m_title));
        // Must follow fail(), which has just made the button visible; another try would meet the
        // same refusal.
        m_retry->hide();
    });
}

// m_page is a child of the view and goes with it. Left to Qt, children are deleted in the order
// they were added, and the profile was added before the view.
HubBrowserPage::~HubBrowserPage()
{
    // The page goes before its profile.
    delete m_webView;
    m_webView = nullptr;
}

QString HubBrowserPage::message() const
{
    // The label keeps its last text behind the web view, so the text counts only while the message
    // view is in front.
    return m_stack->currentWidget() == m_messageView ? m_message->text() : QString();
}

void HubBrowserPage::open(const QUrl& url)
{
    m_failed = false;
    showMessage(tr("Loading %1…").arg(m_title), false);
    // Starting a running timer restarts it, so an address opened during another load gets the full
    // time-out.
    m_timeout->start(Timing::ms(kRequestTimeoutSeconds));
    m_webView->load(url);
}

// Links followed inside the page arrive here too. They did not pass through open(), so they have
// neither a loading message nor a time-out, but a failed one still replaces the page with a
// message.
void HubBrowserPage::loadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        emit navigationStarted();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_timeout->stop();
        // A load that succeeds after its time-out leaves the message in front and is reported as
        // ended without success.
        if (!m_failed)
            m_stack->setCurrentWidget(m_webView);
        emit navigationEnded(!m_failed);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        VLOG_WARNING(m_title + QStringLiteral(" page failed: ") + info.errorString());
        fail(tr("%1 could not be loaded. Check the internet connection and try again.").arg(m_title));
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // A load given up for a newer one, or stopped by the time-out, which has said so already.
        break;
    }
}

// Leaves m_failed alone, so it also serves the texts that are no failure, such as the loading one.
void HubBrowserPage::showMessage(const QString& text, bool canRetry)
{
    m_message->setText(text);
    m_retry->setVisible(canRetry);
    m_stack->setCurrentWidget(m_messageView);
}

void HubBrowserPage::fail(const QString& text)
{
    m_timeout->stop();
    // Each failure replaces the text, but only the first since open() emits from here: a time-out
    // followed by a load error gives one signal.
    const bool first = !m_failed;
    m_failed = true;
    showMessage(text, true);
    if (first)
        emit navigationEnded(false);
}
