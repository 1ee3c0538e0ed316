/*
 * Lays out a label above a slider with a range of 1 to 60 and colours the label for a dark
 * background; no signal of the slider is connected here, so moving it triggers nothing in this
 * class.
 */
#include "EraserVC.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

EraserVC::EraserVC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EraserVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    m_sizeLabel = new QLabel(tr("Size"), this);
    m_sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    m_sizeSlider = new QSlider(Qt::Horizontal, this);
    m_sizeSlider->setObjectName(QStringLiteral("sizeSlider"));
    m_sizeSlider->setRange(1, 60);
    column->addWidget(m_sizeLabel);
    column->addWidget(m_sizeSlider);
    setStyleSheet(QStringLiteral("QLabel { color: white; font-size: 12px; }"));
}
