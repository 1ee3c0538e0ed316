/*
 * Builds a two-row section header once, in the constructor: title, count and button in the upper
 * row, a small coloured bar below. Callers fill and show the parts through the accessors.
 */
#include "HeaderView.h"

#include "widgets/ViewStyleExtensions.h"
#include "widgets/WidgetStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HeaderView::HeaderView(QWidget* parent)
    : QWidget(parent)
    , m_sectionTitle(new QLabel(this))
    , m_imageCount(new QLabel(this))
    , m_viewAllBtn(new QPushButton(tr("View all"), this))
    , m_headerlineView(new QWidget(this))
{
    // The object names let style sheet selectors and findChild() reach the header and its parts.
    setObjectName(QStringLiteral("HeaderView"));
    m_sectionTitle->setObjectName(QStringLiteral("sectionTitle"));
    m_sectionTitle->setFont(WidgetStyle::font(17, QFont::DemiBold));
    m_sectionTitle->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetStyle::navyColor().name()));
    m_imageCount->setObjectName(QStringLiteral("imageCount"));
    m_imageCount->setStyleSheet(QStringLiteral("color: #6b6880;"));
    m_viewAllBtn->setObjectName(QStringLiteral("viewAllBtn"));
    m_viewAllBtn->setCursor(Qt::PointingHandCursor);
    m_viewAllBtn->setFlat(true);
    m_viewAllBtn->setFont(WidgetStyle::font(13, QFont::DemiBold));
    m_viewAllBtn->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                                               " padding: 4px 8px; }"
                                               " QPushButton:hover { text-decoration: underline; }")
                                    .arg(WidgetStyle::primaryColor().name()));
    // An explicit hide outlasts the showing of the header itself, so the button appears only after
    // show() is called on it.
    m_viewAllBtn->hide();
    m_headerlineView->setObjectName(QStringLiteral("headerlineView"));
    m_headerlineView->setFixedSize(36, 4);
    applyPrimaryFillStyle(m_headerlineView);

    // The row is created without a parent; addLayout() below hands it to the column, which then
    // owns it.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_sectionTitle);
    row->addWidget(m_imageCount);
    // The stretch takes the spare width, keeping the count beside the title and the button at the
    // right edge.
    row->addStretch();
    row->addWidget(m_viewAllBtn);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 4);
    column->setSpacing(4);
    column->addLayout(row);
    column->addWidget(m_headerlineView);
}
