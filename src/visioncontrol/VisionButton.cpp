/*
 * Shows one tinted theme image centred in a fixed square and turns a left click into a callback
 * that carries the button itself. The identifier lives in a dynamic property, so a receiver
 * holding a plain QWidget can read it too.
 */
#include "VisionButton.h"

#include "widgets/IconTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

VisionButton::VisionButton(QWidget* parent, const QString& identifier, int side) : MouseoverHover(parent), m_side(side)
{
    setObjectName(identifier);
    setProperty("identifier", identifier);
    setAttribute(Qt::WA_StyledBackground, true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    // Presses over the image fall through to the button, which decides what counts as a click.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_image);
}

QString VisionButton::identifier() const
{
    return property("identifier").toString();
}

void VisionButton::setImageName(const QString& name)
{
    m_imageName = name;
    const QColor colour = name.endsWith(QLatin1String("_dw")) ? QColor(82, 175, 143) : QColor(Qt::white);
    // The image takes three fifths of the side in whole pixels: 44 gives 132 / 5 = 26.
    m_image->setPixmap(IconTable::tinted(name, colour, m_side * 3 / 5));
}

void VisionButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the button cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_clicked)
        m_clicked(this);
}
