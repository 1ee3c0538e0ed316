/*
 * Builds the widgets the tool panels share and leaves the meaning of a choice to the subclass: a
 * disc's click and the slider's movement arrive in the virtual colorPaletteAction and
 * thicknessSliderAction. A subclass calls ringColor to mark the selected disc. The ring is a child
 * widget placed by hand over the button row, outside any layout, so resizeEvent has to build it
 * again from the remembered index.
 */
#include "ColorPaletteView.h"

#include "AnnotationSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int kButtonSize = 26;
// Gap between a disc's edge and the ring on each side: a 26 pixel disc gets a ring 26 + 2 * 5 = 36
// pixels wide, which fits in the row's spacing of 16.
constexpr int kRingInset = 5;
}

ColorPaletteView::ColorPaletteView(int maximumThickness, QWidget* parent) : QWidget(parent)
{
    // A QWidget subclass paints no style sheet background of its own unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(18, 16, 18, 16);
    m_column->setSpacing(8);

    m_buttonStackView = new QWidget(this);
    m_buttonStackView->setObjectName(QStringLiteral("buttonStackView"));
    auto* row = new QHBoxLayout(m_buttonStackView);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    const char* names[] = {"blueBtn", "greenBtn", "yellowBtn", "redBtn", "blackBtn", "whiteBtn"};
    // Colour indexes start at 1 while the list starts at 0, so the button of index 4 is stored at
    // position 3; colorButton relies on this order.
    for (int index = 1; index <= 6; ++index) {
        auto* button = new QPushButton(m_buttonStackView);
        button->setObjectName(QLatin1String(names[index - 1]));
        button->setProperty("tag", index);
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setCursor(Qt::PointingHandCursor);
        // Discs: the radius is half the button's width.
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid rgba(255, 255, 255, 90);"
                                             " border-radius: %2px; }")
                                  .arg(AnnotationSettings::penColor(index).name())
                                  .arg(kButtonSize / 2));
        connect(button, &QPushButton::clicked, this, [this, index] { colorPaletteAction(index); });
        row->addWidget(button);
        m_colorButtons << button;
    }
    m_column->addWidget(m_buttonStackView);
    m_column->addSpacing(4);
    m_thicknessSlider = addSlider(QStringLiteral("thicknessSlider"), tr("Thickness"), 1, maximumThickness);
    // Connected only after addSlider has set the range: a new slider stands at 0, and a minimum of
    // 1 moves it and emits valueChanged, which during this constructor would reach a pure virtual
    // function.
    connect(m_thicknessSlider, &QSlider::valueChanged, this, [this] { thicknessSliderAction(); });

    setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-size: 12px; }"
        "QSlider::groove:horizontal { height: 4px; background: rgba(255, 255, 255, 70); border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: rgb(5, 218, 185); border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 14px; margin: -5px 0; border-radius: 7px; }"));
}

// Label and slider go to the end of the column, so the order of the calls is the order on screen.
// The label's object name is the slider's with "Label" added, as in "thicknessSliderLabel".
QSlider* ColorPaletteView::addSlider(const QString& name, const QString& label, int minimum, int maximum)
{
    auto* title = new QLabel(label, this);
    title->setObjectName(name + QStringLiteral("Label"));
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(name);
    slider->setRange(minimum, maximum);
    slider->setCursor(Qt::PointingHandCursor);
    m_column->addWidget(title);
    m_column->addWidget(slider);
    return slider;
}

QAbstractButton* ColorPaletteView::colorButton(int index) const
{
    return index >= 1 && index <= m_colorButtons.size() ? m_colorButtons[index - 1] : nullptr;
}

void ColorPaletteView::ringColor(int index)
{
    // The QPointer turns null with this delete, so an index without a button leaves no ring
    // behind, and resizeEvent then has nothing to rebuild.
    delete m_selectedView;
    m_ringedIndex = index;
    QAbstractButton* button = colorButton(index);
    if (!button)
        return;
    // Applies a pending layout at once; otherwise the positions read below could still be those
    // from before it, for example when the panel is just being shown.
    if (layout())
        layout()->activate();
    // The button's frame in this view's coordinates, grown on every side.
    const QRect frame = QRect(m_buttonStackView->pos() + button->pos(), button->size())
                            .adjusted(-kRingInset, -kRingInset, kRingInset, kRingInset);
    m_selectedView = new QWidget(this);
    m_selectedView->setObjectName(QStringLiteral("selectedView"));
    m_selectedView->setAttribute(Qt::WA_StyledBackground, true);
    // The ring lies on top of the button, so clicks have to pass through it.
    m_selectedView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_selectedView->setGeometry(frame);
    // Half the ring's width makes it a circle: a button at (18, 16) gives a frame at (13, 11), 36
    // pixels wide, with a radius of 18.
    m_selectedView->setStyleSheet(QStringLiteral("#selectedView { background: transparent; border: 1px solid rgb(0, 212, 166);"
                                                 " border-radius: %1px; }")
                                      .arg(frame.width() / 2));
    // A child created after its parent became visible stays hidden until shown.
    m_selectedView->show();
    m_selectedView->raise();
}

void ColorPaletteView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_selectedView)
        ringColor(m_ringedIndex);
}
