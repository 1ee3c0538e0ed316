#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// The eraser's size panel. No control opens it: the eraser takes back whole strokes, and its size changes nothing.
class EraserVC : public QWidget {
    Q_OBJECT
public:
    explicit EraserVC(QWidget* parent = nullptr);

    QLabel* sizeLabel() const { return m_sizeLabel; }
    QSlider* sizeSlider() const { return m_sizeSlider; }

private:
    QLabel* m_sizeLabel = nullptr;
    QSlider* m_sizeSlider = nullptr;
};
