#pragma once

#include "ColorPaletteView.h"
#include "HighlighterVCDelegate.h"

#include <QPointer>
#include "core/DelegateReceiver.h"

struct AnnotationSettings;

// The highlighter panel: colour, thickness and opacity (0 to 255 on its slider) go at once into the annotation
// settings, which the next stroke takes, and are reported to the delegate. A new panel each time its popover opens.
class HighlighterVC : public ColorPaletteView, public DelegateReceiver {
    Q_OBJECT
public:
    explicit HighlighterVC(AnnotationSettings& settings, QWidget* parent = nullptr);

    // Kept only when delegate implements HighlighterVCDelegate.
    void setDelegate(QObject* delegate) override;

    QSlider* opacitySlider() const { return m_opacitySlider; }

    void showSelectedColor();
    // Rings the colour of index and reports it, with the current opacity, for an index of the colour table.
    void sendHighlighterColor(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void colorPaletteAction(int tag) override;
    void thicknessSliderAction() override;
    void opacitySliderAction();

private:
    HighlighterVCDelegate* delegate() const;

    AnnotationSettings& m_settings;
    QSlider* m_opacitySlider = nullptr;
    QPointer<QObject> m_delegateObject;
    HighlighterVCDelegate* m_delegate = nullptr;
    bool m_loading = false;
};
