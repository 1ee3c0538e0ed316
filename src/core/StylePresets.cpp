/*
 * Builds view styles from named presets and renders them as Qt style-sheet text. A preset function
 * fills some optional properties, appliedTo lays those over an existing style, and styleSheet
 * prints the finished style for a selector. Presets can be applied one after another; a later one
 * overrides just the properties it sets.
 */
#include "StylePresets.h"

namespace {

QString cssColour(const QColor& colour)
{
    // An unset fill is an invalid QColor, whose components read as opaque black, so it has to be
    // caught before they are printed.
    if (!colour.isValid())
        return QStringLiteral("transparent");
    // Red, green and blue are 0 to 255 but alpha is 0 to 1 with three significant digits: the
    // brand colour gives rgba(60, 38, 140, 1), and its half-transparent form ends in 0.5.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'g', 3);
}

QColor rgb255(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

} // namespace

QString LayerStyle::styleSheet(const QString& selector) const
{
    // The first call fills %1 and %2 together, and later calls fill the lowest marker left, so
    // their order must follow the numbering. A default style gives "border: 0px solid rgba(0, 0,
    // 0, 1)".
    return QStringLiteral("%1 { background-color: %2; border: %3px solid %4; border-radius: %5px; }")
        .arg(selector, cssColour(fill))
        .arg(borderWidth, 0, 'g', 6)
        .arg(cssColour(borderColor))
        .arg(cornerRadius, 0, 'g', 6);
}

LayerStyle LayerStylePreset::appliedTo(LayerStyle current, double viewHeight) const
{
    if (fill)
        current.fill = *fill;
    if (borderColor)
        current.borderColor = *borderColor;
    if (borderWidth)
        current.borderWidth = *borderWidth;
    // The pill flag wins over a fixed radius. A height of 40 gives radius 20, stored as a plain
    // number, so the preset must be applied again when the height changes.
    if (pillRadius)
        current.cornerRadius = viewHeight / 2.0;
    else if (cornerRadius)
        current.cornerRadius = *cornerRadius;
    return current;
}

namespace StylePresets {

QColor brandColour() { return rgb255(60, 38, 140); }
QColor paleBorderColour() { return rgb255(173, 189, 204); }
// Plain fractions, not a /255 value.
QColor cardBorderColour() { return QColor::fromRgbF(0.68f, 0.74f, 0.80f); }
QColor cardFillColour() { return rgb255(248, 248, 249); }
QColor lightGreyColour() { return rgb255(240, 240, 240); }
QColor midGreyColour() { return rgb255(130, 130, 130); }
QColor darkVioletColour() { return rgb255(12, 0, 51); }

namespace {
constexpr bool kPill = true;
const QColor kWhite = Qt::white;
const QColor kBlack = Qt::black;
const QColor kClear = Qt::transparent;

// Empty braces leave a property as it was, while 0 or a transparent colour overwrites it. The two
// numbers are positional: border width first, then corner radius.
LayerStylePreset preset(std::optional<QColor> fill, std::optional<QColor> border, std::optional<double> width,
                        std::optional<double> radius, bool pill = false)
{
    return LayerStylePreset{fill, border, width, radius, pill};
}
} // namespace

LayerStylePreset cardStyle() { return preset(cardFillColour(), cardBorderColour(), 1, 7); }
LayerStylePreset primaryOutlineStyle() { return preset(kWhite, brandColour(), 1, {}, kPill); }
// Width 0 hides an earlier border here, whereas primaryFillStyle passes no width and so keeps it.
LayerStylePreset greyRoundedStyle() { return preset(midGreyColour(), {}, 0, 5); }
LayerStylePreset primaryFillStyle() { return preset(brandColour(), {}, {}, 2); }
LayerStylePreset darkPillStyle() { return preset(darkVioletColour(), {}, {}, {}, kPill); }
LayerStylePreset whiteBorderStyle() { return preset({}, kWhite, 2, {}); }
LayerStylePreset roundedWhiteStyle() { return preset(kWhite, paleBorderColour(), 1, 20); }
LayerStylePreset lightGreyFramedStyle() { return preset(lightGreyColour(), kBlack, 1, {}, kPill); }
LayerStylePreset whiteFramedStyle() { return preset(kWhite, paleBorderColour(), 1, {}, kPill); }
// Fill and corners survive. The transparent colour is a valid QColor, so it replaces the old
// border colour and prints as rgba(0, 0, 0, 0).
LayerStylePreset removeBorder() { return preset({}, kClear, 0, {}); }
LayerStylePreset brandPillStyle() { return preset(brandColour(), brandColour(), 1, {}, kPill); }
LayerStylePreset whiteRoundedStyle() { return preset(kWhite, {}, {}, 5); }
LayerStylePreset brandPillFill() { return preset(brandColour(), {}, {}, {}, kPill); }
LayerStylePreset paleOutlinePillStyle() { return preset({}, paleBorderColour(), 1, {}, kPill); }
LayerStylePreset brandBorderStyle() { return preset({}, brandColour(), 2, 10); }

LayerStylePreset halfBrandPillFill()
{
    // brandColour returns a fresh value, so changing its alpha leaves the other brand presets
    // opaque.
    QColor half = brandColour();
    half.setAlphaF(0.5f);
    return preset(half, {}, {}, {}, kPill);
}

LayerStylePreset brandFramedStyle() { return preset({}, brandColour(), 1, 7); }
LayerStylePreset blackRoundedStyle() { return preset(kBlack, {}, {}, 10); }

} // namespace StylePresets
