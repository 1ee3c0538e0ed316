#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

// One row of the camera picker: a radio-style check mark, the camera's name and its status text. The picker
// sets the name, the status colour and the flags while it builds the row; draw() then settles the look.
class CameraListTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit CameraListTableCellView(QWidget* parent = nullptr);

    QLabel* checkBtnImageView = nullptr;
    QLabel* cameraNameTextField = nullptr;
    QLabel* cameraStatusTextField = nullptr;
    QLabel* occupiedLabel = nullptr;
    // Next draw flips the check mark shown now.
    bool selectionDidChange = false;
    // Next draw shows the row as selected.
    bool isSelected = false;
    // The camera reports itself occupied: the status text stays as the picker set it.
    bool isOccupied = false;

    // The settle pass that follows every build of the row; consumes both one-shot flags.
    void draw();
    void applySelectedStyle();
    void applyUnselectedStyle();

    // What the row shows, for the picker and the tests.
    QString checkImageName() const { return m_checkImageName; }
    void setOccupiedColor(const QColor& color);
    QColor occupiedColor() const { return m_occupiedColor; }
    QColor borderColor() const { return m_borderColor; }
    void setAlphaValue(double alpha);
    double alphaValue() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyStyle(bool selected);
    void setCheckImage(const QString& name);

    QString m_checkImageName;
    QColor m_occupiedColor = QColor(79, 79, 79);
    QColor m_borderColor;
    double m_alpha = 1.0;
};
