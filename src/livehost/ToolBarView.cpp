/*
 * Builds one toolbar cell from nested layouts: a margin, a background widget and the icon label
 * inside it. A left release within the cell emits clicked with the cell itself, so one slot can
 * serve several cells. The ending of the image name decides the icon's tint.
 */
#include "ToolBarView.h"

#include "widgets/IconTable.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

QPixmap ToolBarImageView::tinted(const QString& name, const QColor& colour, int side)
{
    return IconTable::tinted(name, colour, side);
}

// The endings are compared case-sensitively: a name ending in "Highlighted" with a capital H stays
// white.
void ToolBarImageView::setImageName(const QString& name)
{
    m_imageName = name;
    // The theme has one icon per tool: the highlighted state is the same icon in the highlight colour.
    const bool highlighted = name.endsWith(QLatin1String("highlighted")) || name.endsWith(QLatin1String("Selected"));
    setPixmap(tinted(name, highlighted ? QColor(82, 175, 143) : QColor(Qt::white)));
}

ToolBarView::ToolBarView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolBarView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    itemView = new QWidget(this);
    itemView->setObjectName(QStringLiteral("itemView"));
    itemView->setAttribute(Qt::WA_StyledBackground, true);
    auto* inner = new QVBoxLayout(itemView);
    inner->setContentsMargins(0, 0, 0, 0);
    itemImage = new ToolBarImageView(itemView);
    itemImage->setObjectName(QStringLiteral("itemImage"));
    itemImage->setAlignment(Qt::AlignCenter);
    inner->addWidget(itemImage);
    layout->addWidget(itemView);
    setCursor(Qt::PointingHandCursor);
}

void ToolBarView::mouseReleaseEvent(QMouseEvent* event)
{
    // The signal goes out before the base handler runs, so a directly connected slot must not
    // delete the cell at once; deleteLater is the way to remove it there.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(this);
    QWidget::mouseReleaseEvent(event);
}

// The radius must follow the height, so the style is rebuilt on each resize: a height of 50 or 51
// gives 25. The #itemView selector keeps the background off the label inside.
void ToolBarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The background is a pill: corner radius half its height.
    if (itemView)
        itemView->setStyleSheet(QStringLiteral("#itemView { background-color: rgb(12, 0, 51); border-radius: %1px; }")
                                    .arg(itemView->height() / 2));
}
