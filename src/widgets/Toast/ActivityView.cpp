/*
 * Covers its parent with translucent grey and keeps a spinner centred in it. The spinner stays
 * hidden until movedToParent places and starts it; each resize places it again.
 */
#include "ActivityView.h"

#include "widgets/NLSpinner.h"

#include <QPainter>

ActivityView::ActivityView(QWidget* parent)
    : CoverOverlay(nullptr), m_indicator(new NLSpinner(this)), m_style(0.3, 0, QColor::fromRgbF(0, 0, 0, 0.8f))
{
    setObjectName(QStringLiteral("activityView"));
    setAttribute(Qt::WA_NoMousePropagation);
    m_indicator->setForegroundColor(QColor(Qt::white));
    m_indicator->hide();
    if (parent) {
        // Done in the body because virtual calls made in the base constructor would not yet reach
        // this class.
        setParent(parent);
        show();
    }
}

void ActivityView::movedToParent()
{
    placeIndicator();
    m_indicator->show();
    m_indicator->startAnimation();
    raise();
}

void ActivityView::resizeEvent(QResizeEvent* event)
{
    CoverOverlay::resizeEvent(event);
    placeIndicator();
}

void ActivityView::placeIndicator()
{
    const QSizeF size = m_style.activitySize();
    // In a 400 by 300 cover the 100 by 100 indicator lands at (150, 100).
    m_indicator->setGeometry(int(width() / 2.0 - size.width() / 2), int(height() / 2.0 - size.height() / 2),
                             int(size.width()), int(size.height()));
}

void ActivityView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0.5, 0.5, 0.5, 0.6f));
}
