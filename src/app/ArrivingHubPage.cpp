/*
 * Stands in for a web page until the real one arrives, then forwards its navigation signals and
 * opens the remembered address.
 */
#include "ArrivingHubPage.h"

#include "widgets/DialogLook.h"

#include <QLabel>
#include <QVBoxLayout>

ArrivingHubPage::ArrivingHubPage(const QString& title, QWidget* parent)
    : HubWebPage(parent)
    , m_title(title)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_waiting = new QLabel(tr("Loading %1…").arg(title), this);
    m_waiting->setObjectName(QStringLiteral("waiting"));
    m_waiting->setAlignment(Qt::AlignCenter);
    DialogLook::applyNote(m_waiting);
    column->addWidget(m_waiting);
}

void ArrivingHubPage::arrive(HubWebPage* page)
{
    if (m_page || !page)
        return;
    m_page = page;
    // Reparenting hides a widget, hence the show() below.
    page->setParent(this);
    // Connected before the load, so the first navigation is reported too.
    connect(page, &HubWebPage::navigationStarted, this, &HubWebPage::navigationStarted);
    connect(page, &HubWebPage::navigationEnded, this, &HubWebPage::navigationEnded);
    delete m_waiting;
    m_waiting = nullptr;
    layout()->addWidget(page);
    page->show();
    if (!m_pending.isEmpty())
        page->load(m_pending.toString());
}

void ArrivingHubPage::open(const QUrl& url)
{
    // Before arrival only the latest address is kept: after A and then B, just B is loaded.
    if (m_page)
        m_page->load(url.toString());
    else
        m_pending = url;
}
