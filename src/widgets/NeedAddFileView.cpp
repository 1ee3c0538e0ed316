/*
 * Shows a centred, translated hint on a white area. The constructor builds the label and its
 * layout; paintEvent fills the backdrop, and Qt then draws the label, a child widget, on top.
 */
#include "NeedAddFileView.h"

#include "WidgetStyle.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

NeedAddFileView::NeedAddFileView(QWidget* parent) : QWidget(parent), m_oopsNeedAddLabel(new QLabel(this))
{
    m_oopsNeedAddLabel->setTextFormat(Qt::PlainText);
    m_oopsNeedAddLabel->setAlignment(Qt::AlignCenter);
    m_oopsNeedAddLabel->setWordWrap(true);
    m_oopsNeedAddLabel->setFont(WidgetStyle::font(18, QFont::DemiBold));
    m_oopsNeedAddLabel->setStyleSheet(QStringLiteral("color: rgb(12, 0, 51);"));
    m_oopsNeedAddLabel->setText(tr("Oops! you need add a camera or image."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_oopsNeedAddLabel);
}

void NeedAddFileView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the area that needs repainting is filled.
    painter.fillRect(event->rect(), Qt::white);
}
