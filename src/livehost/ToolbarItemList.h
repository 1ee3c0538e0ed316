#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include "ToolbarTag.h"

// The toolbar's item lists: arrays of item dictionaries ("Name", "Value", "toolbarImage",
// "toolbarHighlightedImage") in which an entry's position is its tool tag.
namespace ToolbarItemList {

using Tag = ToolbarTag::Tag;
using enum ToolbarTag::Tag;

inline constexpr int kCellWidth = 70;

// The entry is a dictionary whose "Value" is a Boolean true. A position past the end counts as not shown.
bool isShown(const QVariantList& list, int position);
bool isShown(const QVariant& entry);
int shownCount(const QVariantList& list);
// The text under key of an entry, when it is one.
std::optional<QString> text(const QVariant& entry, const QString& key);

// The "SplitViewItems" resource (read once).
QVariantList splitViewItems();

// Takes the shown "Rotate" and "Splitscreen" entries out for an AI mode and sets their covered flag. None when an
// entry is not a dictionary: the list is then left as it is.
std::optional<QVariantList> cover(const QVariantList& saved, bool& rotateCovered, bool& divideCovered);
// Puts back what cover() took out; an entry the user hid stays hidden because its flag was never set.
std::optional<QVariantList> uncover(const QVariantList& saved, bool& rotateCovered, bool& divideCovered);

} // namespace ToolbarItemList
