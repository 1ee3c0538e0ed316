#pragma once

#include "core/StylePresets.h"

class QWidget;

// The view style presets. Each paints the view's own background (not its children's) and sets only the
// properties it names; the rest keep what an earlier preset gave them. A pill radius is half the view's height at
// the moment the preset is applied. Each preset replaces the view's style sheet.
void applyCardStyle(QWidget* view);
void applyPrimaryOutlineStyle(QWidget* view);
void applyGreyRoundedStyle(QWidget* view);
void applyPrimaryFillStyle(QWidget* view);
void applyDarkPillStyle(QWidget* view);
void applyWhiteBorderStyle(QWidget* view);
void applyRoundedWhiteStyle(QWidget* view);
void applyLightGreyFramedStyle(QWidget* view);
void applyWhiteFramedStyle(QWidget* view);
void removeBorder(QWidget* view);
void applyBrandPillStyle(QWidget* view);
void applyWhiteRoundedStyle(QWidget* view);
void applyBrandPillFill(QWidget* view);
void applyPaleOutlinePillStyle(QWidget* view);
void applyBrandBorderStyle(QWidget* view);
void applyHalfBrandPillFill(QWidget* view);
void applyBrandFramedStyle(QWidget* view);
void applyBlackRoundedStyle(QWidget* view);

void applyLayerPreset(QWidget* view, const LayerStylePreset& preset);
// Drops every preset (no fill, no border, square corners) and hides the view.
void hideWithPlainLayer(QWidget* view);
// What the presets have given the view so far.
LayerStyle layerStyle(const QWidget* view);
