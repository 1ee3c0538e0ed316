/*
 * Lays out camera cards in a wrapping grid and reuses them between reloads. reloadData() asks the
 * data source for a count and a card per index, hides pooled cards that are no longer used, then
 * hands over to layoutItems(). The column count drives both the card positions and the height
 * reported to Qt, so the two agree for a given width.
 */
#include "CameraCollectionView.h"

#include "CameraItem.h"

#include <algorithm>

namespace {
constexpr int kItemWidth = 248;
constexpr int kItemHeight = 176;
constexpr int kSpacing = 20;
constexpr int kMargin = 4;
}

CameraCollectionView::CameraCollectionView(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CameraItem* CameraCollectionView::makeItem(const QString& identifier, int index)
{
    if (identifier != QLatin1String("CameraItem") || index < 0)
        return nullptr;
    // Null entries fill the pool up to index, so a card can be made out of order and still keep
    // its own slot.
    while (m_pool.size() <= index)
        m_pool.append(nullptr);
    if (!m_pool[index])
        m_pool[index] = new CameraItem(this);
    return m_pool[index];
}

CameraItem* CameraCollectionView::item(int index) const
{
    return index >= 0 && index < m_visible.size() ? m_visible[index].data() : nullptr;
}

void CameraCollectionView::reloadData()
{
    m_visible.clear();
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfItemsInSection(0)) : 0;
    for (int i = 0; i < count; ++i) {
        CameraItem* card = m_dataSource->itemForRepresentedObjectAt(i);
        if (!card)
            card = makeItem(QStringLiteral("CameraItem"), i);
        m_visible.append(card);
    }
    // After a reload with fewer items the surplus cards stay in the pool, hidden, ready for a
    // later reload.
    for (const QPointer<CameraItem>& card : std::as_const(m_pool)) {
        if (card)
            card->setVisible(m_visible.contains(card));
    }
    layoutItems();
    updateGeometry();
}

int CameraCollectionView::columns(int width) const
{
    // The last card in a row needs no gap after it, hence the added kSpacing: width 792 gives 804
    // / 268 = 3 columns, width 791 gives 2. A narrower view still gets one.
    return std::max(1, (width - 2 * kMargin + kSpacing) / (kItemWidth + kSpacing));
}

int CameraCollectionView::heightForWidth(int width) const
{
    const int count = int(m_visible.size());
    if (count == 0)
        return 0;
    // Rounds up: 7 cards in 3 columns make (7 + 2) / 3 = 3 rows, 8 + 528 + 40 = 576 high.
    const int rows = (count + columns(width) - 1) / columns(width);
    return 2 * kMargin + rows * kItemHeight + (rows - 1) * kSpacing;
}

QSize CameraCollectionView::sizeHint() const
{
    return QSize(3 * kItemWidth + 2 * kSpacing + 2 * kMargin, heightForWidth(width() > 0 ? width() : 800));
}

void CameraCollectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutItems();
}

void CameraCollectionView::layoutItems()
{
    const int perRow = columns(width());
    for (int i = 0; i < m_visible.size(); ++i) {
        CameraItem* card = m_visible[i];
        if (!card)
            continue;
        card->setGeometry(kMargin + (i % perRow) * (kItemWidth + kSpacing), kMargin + (i / perRow) * (kItemHeight + kSpacing),
                          kItemWidth, kItemHeight);
        card->show();
    }
    setMinimumHeight(heightForWidth(width()));
}
