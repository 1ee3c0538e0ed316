#pragma once

#include "core/SortMethod.h"
#include "store/Utilize.h"

#include <QVariantList>

#include <optional>

// The library's two orders and the comparators every library list shares. An order travels as a tag: 101 date
// added (newest first), any other value alphabetic (names compared as file browsers do: case ignored, digit runs
// by value, so "File2" comes before "File10"). Both orders are strict weak orderings: entries without a date or a
// name, or of a kind the drive does not hold, keep their order after the others. The drive shown decides the
// comparator: "G Drive" compares records' "createdTime" and "name", "One Drive" empties the list, any other drive
// compares local files' creation times and names.
namespace LibrarySort {
inline constexpr int kDateAddedTag = 101;
inline constexpr int kAlphabeticTag = 102;

// The tag of the order stored under "kLibrarySortKey" (absent, not an integer, 0, 1 or unknown: date added;
// 2: alphabetic), and the stored method itself (empty for an unknown integer).
int currentSortTag(std::optional<SortMethod>* storedMethod = nullptr);
// The method a stored value names: absent or not an integer reads as date added; an integer outside 0...2 as none.
std::optional<SortMethod> storedSortMethod();
void storeSortMethod(SortMethod method);

QVariantList sortedByDateAdded(const QVariantList& entries);
QVariantList sortedByName(const QVariantList& entries);
QVariantList sorted(const QVariantList& entries, int tag);
// The same, with the comparators of the given drive rather than the drive the user chose.
QVariantList sorted(const QVariantList& entries, int tag, const QString& drive);
// A local listing with the times it read: the date order reads no file again.
QVariantList sorted(const Utilize::DatedListing& listing, int tag, const QString& drive);
}
