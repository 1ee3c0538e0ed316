#pragma once

#include <QSlider>

// A slider the screens can tell to ignore the user: clicks, drags and the wheel are dropped while user interaction
// is off, and the value still changes from code. It draws its bar with DisableSliderCell.
class DisableSlider : public QSlider {
    Q_OBJECT
public:
    explicit DisableSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    bool isUserInteractionEnabled() const { return m_isUserInteractionEnabled; }
    void setIsUserInteractionEnabled(bool enabled) { m_isUserInteractionEnabled = enabled; }

    // The bar's rectangle inside the slider.
    QRectF barRect() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isUserInteractionEnabled = true;
};
