/*
 * Keeps a widget's layer look as dynamic properties on the widget and renders the same values into
 * its style sheet. Applying a preset reads the stored state back, lays the preset over it and
 * writes properties and sheet together, which is how successive presets add up. The named
 * functions feed one StylePresets value each into that path. A sheet set on the view from
 * elsewhere does not change the stored state and is replaced by the next preset.
 */
#include "ViewStyleExtensions.h"

#include <QAtomicInt>
#include <QVariant>
#include <QWidget>

namespace {
// Dynamic properties: the selector that confines a view's sheet to the view itself, and its current layer state.
constexpr char kLayerIdProperty[] = "velmoLayerId";
constexpr char kFillProperty[] = "velmoLayerFill";
constexpr char kBorderColorProperty[] = "velmoLayerBorderColor";
constexpr char kBorderWidthProperty[] = "velmoLayerBorderWidth";
constexpr char kCornerRadiusProperty[] = "velmoLayerCornerRadius";

QAtomicInt nextLayerId;

// Gives the view an id on first use and returns the same one afterwards. The counter hands back
// its old value, so the first view gets 1.
int layerId(QWidget* view)
{
    const QVariant id = view->property(kLayerIdProperty);
    if (id.isValid())
        return id.toInt();
    const int newId = nextLayerId.fetchAndAddRelaxed(1) + 1;
    view->setProperty(kLayerIdProperty, newId);
    return newId;
}

void setLayerStyle(QWidget* view, const LayerStyle& style)
{
    // Without this attribute a QWidget subclass that does not paint its own styled background
    // would show no fill or border.
    view->setAttribute(Qt::WA_StyledBackground, true);
    view->setProperty(kFillProperty, style.fill);
    view->setProperty(kBorderColorProperty, style.borderColor);
    view->setProperty(kBorderWidthProperty, style.borderWidth);
    view->setProperty(kCornerRadiusProperty, style.cornerRadius);
    // For id 7 the selector is *[velmoLayerId="7"], which child widgets do not match. layerId()
    // stores the property before the sheet is set; Qt does not re-evaluate property selectors when
    // a property changes later.
    const QString selector = QStringLiteral("*[%1=\"%2\"]").arg(QLatin1String(kLayerIdProperty)).arg(layerId(view));
    view->setStyleSheet(style.styleSheet(selector));
}
} // namespace

LayerStyle layerStyle(const QWidget* view)
{
    LayerStyle style;
    // The id doubles as the mark that a style was stored. A null view or one without it yields the
    // default LayerStyle.
    if (!view || !view->property(kLayerIdProperty).isValid())
        return style;
    style.fill = view->property(kFillProperty).value<QColor>();
    style.borderColor = view->property(kBorderColorProperty).value<QColor>();
    style.borderWidth = view->property(kBorderWidthProperty).toDouble();
    style.cornerRadius = view->property(kCornerRadiusProperty).toDouble();
    return style;
}

void applyLayerPreset(QWidget* view, const LayerStylePreset& preset)
{
    if (!view)
        return;
    // The height is a snapshot: a pill applied at height 40 gets radius 20 and keeps it when the
    // view grows, until a preset is applied again.
    setLayerStyle(view, preset.appliedTo(layerStyle(view), view->height()));
}

void hideWithPlainLayer(QWidget* view)
{
    if (!view)
        return;
    // Writing the default style overwrites the stored properties too, so a later preset does not
    // bring back the old border or fill.
    setLayerStyle(view, LayerStyle{});
    view->hide();
}

void applyCardStyle(QWidget* view) { applyLayerPreset(view, StylePresets::cardStyle()); }
void applyPrimaryOutlineStyle(QWidget* view) { applyLayerPreset(view, StylePresets::primaryOutlineStyle()); }
void applyGreyRoundedStyle(QWidget* view) { applyLayerPreset(view, StylePresets::greyRoundedStyle()); }
void applyPrimaryFillStyle(QWidget* view) { applyLayerPreset(view, StylePresets::primaryFillStyle()); }
void applyDarkPillStyle(QWidget* view) { applyLayerPreset(view, StylePresets::darkPillStyle()); }
void applyWhiteBorderStyle(QWidget* view) { applyLayerPreset(view, StylePresets::whiteBorderStyle()); }
void applyRoundedWhiteStyle(QWidget* view) { applyLayerPreset(view, StylePresets::roundedWhiteStyle()); }
void applyLightGreyFramedStyle(QWidget* view) { applyLayerPreset(view, StylePresets::lightGreyFramedStyle()); }
void applyWhiteFramedStyle(QWidget* view) { applyLayerPreset(view, StylePresets::whiteFramedStyle()); }
void removeBorder(QWidget* view) { applyLayerPreset(view, StylePresets::removeBorder()); }
void applyBrandPillStyle(QWidget* view) { applyLayerPreset(view, StylePresets::brandPillStyle()); }
void applyWhiteRoundedStyle(QWidget* view) { applyLayerPreset(view, StylePresets::whiteRoundedStyle()); }
void applyBrandPillFill(QWidget* view) { applyLayerPreset(view, StylePresets::brandPillFill()); }
void applyPaleOutlinePillStyle(QWidget* view) { applyLayerPreset(view, StylePresets::paleOutlinePillStyle()); }
void applyBrandBorderStyle(QWidget* view) { applyLayerPreset(view, StylePresets::brandBorderStyle()); }
void applyHalfBrandPillFill(QWidget* view) { applyLayerPreset(view, StylePresets::halfBrandPillFill()); }
void applyBrandFramedStyle(QWidget* view) { applyLayerPreset(view, StylePresets::brandFramedStyle()); }
void applyBlackRoundedStyle(QWidget* view) { applyLayerPreset(view, StylePresets::blackRoundedStyle()); }
