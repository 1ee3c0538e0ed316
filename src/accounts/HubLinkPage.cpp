/*
 * Shows a document's address as selectable text and leaves opening it to the desktop's browser.
 */
#include "HubLinkPage.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/DialogLook.h"

HubLinkPage::HubLinkPage(const QString& title, QWidget* parent)
    : HubWebPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* heading = new QLabel(title, this);
    DialogLook::applyTitle(heading);
    m_address = new QLabel(this);
    // Keeps markup in an address from being rendered as rich text.
    m_address->setTextFormat(Qt::PlainText);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DialogLook::applyNote(m_address);
    m_open = new QPushButton(tr("Open in browser"), this);
    m_open->setObjectName(QStringLiteral("openInBrowserBtn"));
    DialogLook::applyPrimaryButton(m_open);
    // There is no address to open until open() has run.
    m_open->setEnabled(false);
    layout->addWidget(heading);
    layout->addWidget(m_address);
    layout->addWidget(m_open, 0, Qt::AlignLeft);
    layout->addStretch();
    // The address is read at the click, so the button follows the latest accepted load.
    connect(m_open, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(url()); });
}

void HubLinkPage::open(const QUrl& url)
{
    m_address->setText(url.toDisplayString());
    m_open->setEnabled(true);
}
