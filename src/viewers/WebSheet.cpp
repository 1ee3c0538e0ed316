/*
 * Keeps the presenter as a guarded QObject pointer beside its delegate interface, so a destroyed
 * presenter reads as null.
 */
#include "WebSheet.h"

#include "WebKitVCDelegate.h"

WebSheet::WebSheet(QWidget* parent)
    : QWidget(parent)
{
}

void WebSheet::setDelegate(QObject* delegate)
{
    m_delegateObject = delegate;
    m_delegate = dynamic_cast<WebKitVCDelegate*>(delegate);
}

WebKitVCDelegate* WebSheet::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}
