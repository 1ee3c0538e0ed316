/*
 * Writes each choice in the panel to the pen settings before telling the delegate, so a delegate
 * that reads the settings finds the new value. On showing, the stored width goes into the slider
 * with m_loading set, which keeps thicknessSliderAction from writing it back.
 */
#include "PenVC.h"

#include "AnnotationSettings.h"

#include <QAbstractButton>
#include <QSlider>

PenVC::PenVC(AnnotationSettings& settings, QWidget* parent) : ColorPaletteView(30, parent), m_settings(settings)
{
    setObjectName(QStringLiteral("PenVC"));
}

void PenVC::setDelegate(QObject* object)
{
    // The cast gives null for an object without the interface; the watched QObject beside it lets
    // delegate() return nullptr once the object is destroyed.
    m_delegate = dynamic_cast<PenVCDelegate*>(object);
    m_delegateObject = m_delegate ? object : nullptr;
}

PenVCDelegate* PenVC::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void PenVC::showEvent(QShowEvent* event)
{
    ColorPaletteView::showEvent(event);
    // Loading the settings into the slider is not a change of the user's.
    m_loading = true;
    thicknessSlider()->setValue(int(m_settings.penWidth));
    m_loading = false;
    showSelectedColor();
}

void PenVC::showSelectedColor()
{
    ringColor(m_settings.penColorIndex);
}

void PenVC::colorPaletteAction(int tag)
{
    m_settings.penColorIndex = tag;
    showSelectedColor();
    if (tag >= 1 && tag <= 6 && delegate())
        delegate()->updatePenColor(AnnotationSettings::penColor(tag));
}

void PenVC::thicknessSliderAction()
{
    if (m_loading)
        return;
    m_settings.penWidth = thicknessSlider()->value();
    if (delegate())
        delegate()->updatePenSize(m_settings.penWidth);
}
