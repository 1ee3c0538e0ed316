/*
 * Turns either kind of page close into one optional callback, skipped when it is empty.
 */
#include "PageCloseRelay.h"

PageCloseRelay::PageCloseRelay(QObject* page, std::function<void()> closed)
    : QObject(page)
    , m_closed(std::move(closed))
{
}

void PageCloseRelay::getSelectedCollectionView()
{
    if (m_closed)
        m_closed();
}

void PageCloseRelay::webViewDidClose()
{
    if (m_closed)
        m_closed();
}
