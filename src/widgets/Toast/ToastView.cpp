#include "ToastView.h"

#include "ToastHost.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double kToastAlpha = 0.8;
// Extra room round the text beyond the insets, on each axis.
constexpr double kBubbleExtra = 10;
// The wrapped text keeps this much of the given width free.
constexpr double kWrapMargin = 32;
}

ToastView::ToastView(const QString& message, QWidget* parent) : CoverOverlay(nullptr), m_message(message)
{
    measure();
    m_initialSize = {m_fontSize.width() + 2 * m_style.horizontalInset() + kBubbleExtra,
                     m_fontSize.height() + 2 * m_style.verticalInset() + kBubbleExtra};
    resize(m_initialSize.toSize());
    if (parent) {
        setParent(parent);
        // Outside the parent change itself, which leaves a reparented widget hidden whatever it asked for.
        show();
    }
}

ToastView::ToastView(const QString& message, const QSizeF& size, bool wrapText, QWidget* parent)
    : CoverOverlay(nullptr), m_message(message)
{
    measure();
    if (wrapText && size.width() > 0) {
        const int lines = int(std::floor(m_fontSize.width() / size.width())) + 1;
        m_fontSize = {size.width() - kWrapMargin, lines * m_fontSize.height()};
    }
    m_initialSize = {size.width() + 2 * m_style.horizontalInset(), size.height() + 2 * m_style.verticalInset()};
    resize(m_initialSize.toSize());
    if (parent) {
        setParent(parent);
        // Outside the parent change itself, which leaves a reparented widget hidden whatever it asked for.
        show();
    }
}

void ToastView::measure()
{
    setObjectName(QStringLiteral("toastView"));
    // The toast informs; it never takes the clicks meant for the screen below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFontMetricsF metrics(m_style.messageFont());
    m_fontSize = metrics.size(0, m_message);
}

void ToastView::movedToParent()
{
    // Set once the toast is a child: an effect given to a window before it has a parent does not draw.
    if (!graphicsEffect()) {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(kToastAlpha);
        setGraphicsEffect(effect);
    }
    layoutBubble();
    raise();
}

void ToastView::resizeEvent(QResizeEvent* event)
{
    CoverOverlay::resizeEvent(event);
    if (parentWidget())
        layoutBubble();
}

void ToastView::layoutBubble()
{
    const QWidget* container = parentWidget();
    if (!container)
        return;
    const double w = m_fontSize.width();
    const double h = m_fontSize.height();
    const QSizeF bubble(w + 2 * m_style.horizontalInset() + kBubbleExtra, h + 2 * m_style.verticalInset() + kBubbleExtra);
    const double centreX = container->width() / 2.0;
    // A third of the height up from the bottom edge, unless the window holding the container centres its toasts.
    bool centred = false;
    for (const QWidget* widget = container; widget; widget = widget->parentWidget()) {
        if (const auto* host = dynamic_cast<const ToastHost*>(widget)) {
            centred = host->centresToasts();
            break;
        }
    }
    const double centreY = centred ? container->height() / 2.0 : container->height() * 2.0 / 3.0;
    m_bubbleRect = QRectF(centreX - bubble.width() / 2, centreY - bubble.height() / 2, bubble.width(), bubble.height());
    m_textRect = QRectF(m_bubbleRect.center().x() - w / 2, m_bubbleRect.center().y() - h / 2, w, h);
    update();
}

void ToastView::paintEvent(QPaintEvent*)
{
    if (m_bubbleRect.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double radius = std::min(m_style.cornerRadius(), std::min(m_bubbleRect.width(), m_bubbleRect.height()) / 2);
    path.addRoundedRect(m_bubbleRect, radius, radius);
    painter.fillPath(path, m_style.backgroundColor());
    painter.setFont(m_style.messageFont());
    painter.setPen(m_style.textColor());
    painter.drawText(m_textRect, Qt::AlignCenter | Qt::TextWordWrap, m_message);
}
