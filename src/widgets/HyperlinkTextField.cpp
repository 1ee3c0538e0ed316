/*
 * Shows plain text and, on a mouse press, hands a separately stored link to the desktop. The
 * displayed text and the link are independent, so setting one leaves the other unchanged.
 */
#include "HyperlinkTextField.h"

#include "core/Singleton.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

HyperlinkTextField::HyperlinkTextField(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

bool HyperlinkTextField::openLink()
{
    if (m_text.isEmpty())
        return false;
    const QUrl url(m_text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    if (!QDesktopServices::openUrl(url))
        return false;
    VLOG_INFO(url.toString() + QStringLiteral(" was successfully opened"));
    return true;
}

void HyperlinkTextField::mousePressEvent(QMouseEvent* event)
{
    // Accepted whether or not a link opens, so the parent never sees the press.
    event->accept();
    openLink();
}
