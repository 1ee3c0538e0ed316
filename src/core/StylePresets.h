#pragma once

#include <QColor>
#include <QString>

#include <optional>

// What a styled view draws behind its content: a fill, a border and rounded corners. A view that was never styled
// has no fill, a black border of width 0 and square corners.
struct LayerStyle {
    QColor fill;                       // invalid: no fill
    QColor borderColor = Qt::black;
    double borderWidth = 0.0;
    double cornerRadius = 0.0;

    // Style-sheet rules for the widgets that selector matches.
    QString styleSheet(const QString& selector) const;

    bool operator==(const LayerStyle&) const = default;
};

// One preset sets only the properties it names and leaves the others as they were.
struct LayerStylePreset {
    std::optional<QColor> fill;
    std::optional<QColor> borderColor;
    std::optional<double> borderWidth;
    std::optional<double> cornerRadius;
    // Corner radius of half the view's height, taken when the preset is applied.
    bool pillRadius = false;

    LayerStyle appliedTo(LayerStyle current, double viewHeight) const;
};

// The application's colours and its view presets.
namespace StylePresets {

QColor brandColour();
QColor paleBorderColour();
QColor cardBorderColour();
QColor cardFillColour();
QColor lightGreyColour();
QColor midGreyColour();
QColor darkVioletColour();

LayerStylePreset cardStyle();
LayerStylePreset primaryOutlineStyle();
LayerStylePreset greyRoundedStyle();
LayerStylePreset primaryFillStyle();
LayerStylePreset darkPillStyle();
LayerStylePreset whiteBorderStyle();
LayerStylePreset roundedWhiteStyle();
LayerStylePreset lightGreyFramedStyle();
LayerStylePreset whiteFramedStyle();
LayerStylePreset removeBorder();
LayerStylePreset brandPillStyle();
LayerStylePreset whiteRoundedStyle();
LayerStylePreset brandPillFill();
LayerStylePreset paleOutlinePillStyle();
LayerStylePreset brandBorderStyle();
LayerStylePreset halfBrandPillFill();
LayerStylePreset brandFramedStyle();
LayerStylePreset blackRoundedStyle();

} // namespace StylePresets
