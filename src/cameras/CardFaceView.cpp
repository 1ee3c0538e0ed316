/*
 * Draws a rounded gradient card with a faint document-camera outline while the stored name is
 * "camera_card"; the setter stores a changed name and schedules the repaint that reads it.
 */
#include "CardFaceView.h"

#include "core/StylePresets.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

CardFaceView::CardFaceView(QWidget* parent)
    : QWidget(parent)
{
}

void CardFaceView::setLayerContents(const QString& imageName)
{
    if (m_contents == imageName)
        return;
    m_contents = imageName;
    update();
}

void CardFaceView::paintEvent(QPaintEvent*)
{
    if (m_contents != QLatin1String("camera_card"))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset leaves room for the antialiased edge, which the widget's border would
    // otherwise cut.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath card;
    card.addRoundedRect(r, 9, 9);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0.0, StylePresets::brandColour().lighter(125));
    fill.setColorAt(1.0, StylePresets::darkVioletColour());
    p.fillPath(card, fill);

    // A faint document-camera outline behind the name: base, arm and head.
    p.setClipPath(card);
    QPen pen(QColor(255, 255, 255, 34), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // In a widget 200 pixels wide, x is 199 - 43.56 = 155.44, so the head reaches x + 53 = 208.44
    // and the clip path trims it at the card's edge.
    const double x = r.right() - r.width() * 0.22;
    const double base = r.bottom() - 58;
    p.drawLine(QPointF(x - 44, base), QPointF(x + 30, base));
    p.drawLine(QPointF(x, base), QPointF(x - 18, r.top() + r.height() * 0.38));
    p.drawLine(QPointF(x - 18, r.top() + r.height() * 0.38), QPointF(x + 34, r.top() + r.height() * 0.22));
    p.setBrush(QColor(255, 255, 255, 34));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x + 40, r.top() + r.height() * 0.22), 13, 13);
}
