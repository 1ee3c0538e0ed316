/*
 * Gives combo boxes, sliders, scroll bars and check boxes one common look through a single
 * application-wide style sheet. styleSheet() turns the preset colours into hex text and fills them
 * into a template, and install() puts the result in front of the sheet the application already
 * has. A marker at the start of the text lets install() see that it has run before.
 */
#include "ApplicationStyle.h"

#include "core/StylePresets.h"

#include <QApplication>

namespace {
// Gives the #rrggbb form and drops any alpha: QColor(0xdc, 0xd8, 0xea) becomes "#dcd8ea".
QString hex(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

// Written as a style sheet comment, so the parser skips it while install() can still find it in
// the text.
constexpr char kMarker[] = "/* house look */";
}

namespace ApplicationStyle {

QColor sliderTrackColour()
{
    return QColor(0xdc, 0xd8, 0xea);
}

// The sheet takes its fill from the same preset directly, not through this function, so a new
// colour here must be matched there.
QColor sliderFillColour()
{
    return StylePresets::brandColour();
}

QString styleSheet()
{
    const QString brand = hex(StylePresets::brandColour());
    const QString ink = hex(StylePresets::darkVioletColour());
    const QString border = hex(StylePresets::paleBorderColour());
    const QString fill = hex(StylePresets::cardFillColour());
    // Pale tints of the brand colour for hover, selection and the empty part of a slider.
    const QString tint = QStringLiteral("#efecf8");
    const QString groove = hex(sliderTrackColour());
    const QString thumb = QStringLiteral("#c9c5d8");
    const QString muted = QStringLiteral("#a8a6b4");
    // The arguments fill %1 to %8 in the order given below, so inserting one in the middle shifts
    // those after it. Slider handles measure 14 + 2 * 2 = 18 pixels with their border: radius 9
    // makes them round, and a margin of -7 centres them on the 4-pixel groove. Vertical sliders
    // colour add-page instead of sub-page because their filled part lies below the handle.
    return QString::fromLatin1(kMarker) + QStringLiteral(R"(
QComboBox { background: white; color: %2; border: 1px solid %3; border-radius: 8px; padding: 0 30px 0 10px;
  min-height: 34px; selection-background-color: %5; selection-color: %2; }
QComboBox:hover { border-color: %1; }
QComboBox:focus, QComboBox:on { border-color: %1; }
QComboBox:disabled { background: %4; color: %8; border-color: #dddbe4; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 28px; border: none; }
QComboBox::down-arrow { image: url(:/widgets/chevron-down.svg); width: 12px; height: 12px; }
QComboBox::down-arrow:disabled { image: url(:/widgets/chevron-down-grey.svg); }
QComboBox QAbstractItemView { background: white; color: %2; border: 1px solid %3; border-radius: 8px; padding: 4px;
  outline: 0; selection-background-color: %5; selection-color: %1; }
QComboBox QAbstractItemView::item { padding: 4px 8px; border-radius: 6px; }
QComboBox QAbstractItemView::item:hover, QComboBox QAbstractItemView::item:selected { background: %5; color: %1; }

QSlider { min-height: 22px; }
QSlider::groove:horizontal { height: 4px; background: %6; border-radius: 2px; }
QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }
QSlider::add-page:horizontal { background: %6; border-radius: 2px; }
QSlider::handle:horizontal { background: white; border: 2px solid %1; width: 14px; height: 14px; margin: -7px 0;
  border-radius: 9px; }
QSlider::handle:horizontal:hover { background: %5; }
QSlider::groove:vertical { width: 4px; background: %6; border-radius: 2px; }
QSlider::add-page:vertical { background: %1; border-radius: 2px; }
QSlider::sub-page:vertical { background: %6; border-radius: 2px; }
QSlider::handle:vertical { background: white; border: 2px solid %1; width: 14px; height: 14px; margin: 0 -7px;
  border-radius: 9px; }
QSlider::sub-page:horizontal:disabled, QSlider::add-page:vertical:disabled { background: %7; }
QSlider::handle:disabled { border-color: %7; background: %4; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: %7; border-radius: 3px; min-height: 40px; }
QScrollBar::handle:horizontal { background: %7; border-radius: 3px; min-width: 40px; }
QScrollBar::handle:hover { background: %8; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QCheckBox { spacing: 8px; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid %3; border-radius: 4px; background: white; }
QCheckBox::indicator:hover { border-color: %1; }
QCheckBox::indicator:checked { background: %1; border-color: %1; image: url(:/widgets/check.svg); }
QCheckBox::indicator:disabled { background: %4; border-color: #dddbe4; }
QCheckBox::indicator:checked:disabled { background: %7; border-color: %7; }
)")
        .arg(brand, ink, border, fill, tint, groove, thumb, muted);
}

void install(QApplication& application)
{
    const QString current = application.styleSheet();
    if (current.contains(QLatin1String(kMarker)))
        return;
    // The existing sheet goes last because later rules win over earlier ones of equal specificity,
    // so the application's own rules keep priority.
    application.setStyleSheet(styleSheet() + current);
}

} // namespace ApplicationStyle
