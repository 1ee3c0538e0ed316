#pragma once

#include "IndicatorStyle.h"
#include "widgets/CoverOverlay.h"

class NLSpinner;

// A translucent grey cover with a spinning indicator at its centre, for modal waits.
class ActivityView : public CoverOverlay {
    Q_OBJECT
public:
    explicit ActivityView(QWidget* parent = nullptr);

    NLSpinner* indicator() const { return m_indicator; }
    const IndicatorStyle& style() const { return m_style; }

protected:
    void movedToParent() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeIndicator();

    NLSpinner* m_indicator;
    IndicatorStyle m_style;
};
