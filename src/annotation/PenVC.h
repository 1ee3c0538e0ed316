#pragma once

#include "ColorPaletteView.h"
#include "PenVCDelegate.h"

#include <QPointer>
#include "core/DelegateReceiver.h"

struct AnnotationSettings;

// The pen panel: each colour or thickness chosen goes at once into the annotation settings, which the next
// stroke takes, and is reported to the delegate. A new panel each time its popover opens.
class PenVC : public ColorPaletteView, public DelegateReceiver {
    Q_OBJECT
public:
    explicit PenVC(AnnotationSettings& settings, QWidget* parent = nullptr);

    // Kept only when delegate implements PenVCDelegate.
    void setDelegate(QObject* delegate) override;

    void showSelectedColor();

protected:
    void showEvent(QShowEvent* event) override;
    void colorPaletteAction(int tag) override;
    void thicknessSliderAction() override;

private:
    PenVCDelegate* delegate() const;

    AnnotationSettings& m_settings;
    QPointer<QObject> m_delegateObject;
    PenVCDelegate* m_delegate = nullptr;
    bool m_loading = false;
};
