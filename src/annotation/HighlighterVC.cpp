/*
 * Carries the panel's controls into the settings first and then to the delegate, if there is one.
 * Showing the panel goes the other way: the settings are copied into the sliders while m_loading
 * makes their handlers return at once. Colour and opacity share sendHighlighterColor, because the
 * delegate receives both in one colour.
 */
#include "HighlighterVC.h"

#include "AnnotationSettings.h"

#include <QSlider>

HighlighterVC::HighlighterVC(AnnotationSettings& settings, QWidget* parent)
    : ColorPaletteView(60, parent), m_settings(settings)
{
    setObjectName(QStringLiteral("HighlighterVC"));
    m_opacitySlider = addSlider(QStringLiteral("opacitySlider"), tr("Opacity"), 0, 255);
    connect(m_opacitySlider, &QSlider::valueChanged, this, [this] { opacitySliderAction(); });
}

void HighlighterVC::setDelegate(QObject* object)
{
    // The interface pointer cannot tell when its object is destroyed, so the QObject is watched
    // beside it and delegate() checks that one first. An object without the interface clears both.
    m_delegate = dynamic_cast<HighlighterVCDelegate*>(object);
    m_delegateObject = m_delegate ? object : nullptr;
}

HighlighterVCDelegate* HighlighterVC::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void HighlighterVC::showEvent(QShowEvent* event)
{
    ColorPaletteView::showEvent(event);
    // Loading the settings into the sliders is not a change of the user's.
    m_loading = true;
    thicknessSlider()->setValue(int(m_settings.highlighterWidth));
    // Rounding undoes the division in opacitySliderAction, where cutting off could lose a step; an
    // opacity of 0.5 gives 127.5 and so 128.
    m_opacitySlider->setValue(qRound(m_settings.highlighterAlpha * 255));
    m_loading = false;
    showSelectedColor();
}

void HighlighterVC::showSelectedColor()
{
    ringColor(m_settings.highlighterColorIndex);
}

void HighlighterVC::sendHighlighterColor(int index)
{
    showSelectedColor();
    if (index >= 1 && index <= 6 && delegate())
        delegate()->updateHighlighterColor(AnnotationSettings::highlighterColor(index, m_settings.highlighterAlpha));
}

void HighlighterVC::colorPaletteAction(int tag)
{
    m_settings.highlighterColorIndex = tag;
    sendHighlighterColor(tag);
}

void HighlighterVC::thicknessSliderAction()
{
    if (m_loading)
        return;
    m_settings.highlighterWidth = thicknessSlider()->value();
    if (delegate())
        delegate()->updateHighlighterSize(m_settings.highlighterWidth);
}

void HighlighterVC::opacitySliderAction()
{
    if (m_loading)
        return;
    // Maps 0 to 255 onto 0 to 1: a slider value of 51 becomes 0.2.
    m_settings.highlighterAlpha = double(float(m_opacitySlider->value()) / 255.0f);
    sendHighlighterColor(m_settings.highlighterColorIndex);
}
