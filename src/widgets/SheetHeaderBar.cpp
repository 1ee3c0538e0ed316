/*
 * Builds a fixed-height strip whose row layout starts with the leave button. Nothing is connected
 * to the button here; its click is reached through button().
 */
#include "SheetHeaderBar.h"

#include "IconTable.h"
#include "WidgetStyle.h"

#include <QHBoxLayout>
#include <QPushButton>

SheetHeaderBar::SheetHeaderBar(const QString& objectName, const QString& buttonObjectName, const QString& buttonText,
                               QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    // A QWidget subclass needs this attribute for its stylesheet background and border to be
    // painted.
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(kHeight);
    // The object name becomes the selector's id, so it must be valid there; the selector keeps the
    // border off the child controls.
    setStyleSheet(QStringLiteral("QWidget#%1 { background: white; border-bottom: 1px solid %2; }")
                      .arg(objectName, WidgetStyle::outlineColor().name()));
    m_button = new QPushButton(IconTable::icon(QStringLiteral("back")), buttonText, this);
    m_button->setObjectName(buttonObjectName);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFont(WidgetStyle::font(13, QFont::DemiBold));
    m_button->setStyleSheet(WidgetStyle::outlinePillButtonSheet(34));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(16, 8, 16, 8);
    m_row->setSpacing(6);
    m_row->addWidget(m_button);
}
