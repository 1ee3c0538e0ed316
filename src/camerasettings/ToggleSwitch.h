#pragma once

#include <QAbstractButton>

// An on/off switch drawn as a pill with a round knob: the brand colour when on, grey when off. Checkable; a click
// flips it like any checkable button.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
