#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QSlider;
class QVBoxLayout;

// What the pen and the highlighter panels share: six round colour buttons tagged with their colour index (blue 1,
// green 2, yellow 3, red 4, black 5, white 6) in a row, a thickness slider, and the ring around the selected colour.
class ColorPaletteView : public QWidget {
    Q_OBJECT
public:
    // The colour button of index 1 to 6; nullptr for any other.
    QAbstractButton* colorButton(int index) const;
    QWidget* buttonStackView() const { return m_buttonStackView; }
    QSlider* thicknessSlider() const { return m_thicknessSlider; }
    // The ring around the selected colour button; nullptr until the panel first shows.
    QWidget* selectedView() const { return m_selectedView; }

protected:
    ColorPaletteView(int maximumThickness, QWidget* parent);

    // Adds a labelled slider under the ones already there.
    QSlider* addSlider(const QString& name, const QString& label, int minimum, int maximum);
    // Rings the button of index (nothing for an index without a button).
    void ringColor(int index);

    virtual void colorPaletteAction(int tag) = 0;
    virtual void thicknessSliderAction() = 0;

    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* m_column = nullptr;
    QWidget* m_buttonStackView = nullptr;
    QList<QAbstractButton*> m_colorButtons;
    QSlider* m_thicknessSlider = nullptr;
    QPointer<QWidget> m_selectedView;
    int m_ringedIndex = 0;
};
