/*
 * Reads and writes the stored sort order, and routes lists by tag to the matching comparator in
 * Utilize.
 */
#include "LibrarySort.h"

#include "core/Preferences.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"

namespace LibrarySort {

std::optional<SortMethod> storedSortMethod()
{
    const QVariant value = Preferences::shared().objectForKey(LibraryTexts::kLibrarySortKey);
    bool isInteger = false;
    // isInteger stays false for an absent value, so absent and unreadable values both return date
    // added, while a stored 7 parses and reaches the range check.
    const int raw = value.isValid() ? value.toInt(&isInteger) : 0;
    if (!isInteger)
        return SortMethod::dateAdded;
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<SortMethod>(raw);
}

int currentSortTag(std::optional<SortMethod>* storedMethod)
{
    const std::optional<SortMethod> method = storedSortMethod();
    if (storedMethod)
        *storedMethod = method;
    // An empty optional does not equal alphabetic, so a stored 7 gives tag 101, while storedMethod
    // still tells the caller that no method was recognised.
    return method == SortMethod::alphabetic ? kAlphabeticTag : kDateAddedTag;
}

void storeSortMethod(SortMethod method)
{
    Preferences::shared().setValue(LibraryTexts::kLibrarySortKey, static_cast<int>(method));
    Preferences::shared().synchronize();
}

QVariantList sortedByDateAdded(const QVariantList& entries)
{
    return Utilize::shared().sortElementsOnDateAdded(entries);
}

QVariantList sortedByName(const QVariantList& entries)
{
    return Utilize::shared().sortElementsOnAlphabetic(entries);
}

QVariantList sorted(const QVariantList& entries, int tag)
{
    return tag == kDateAddedTag ? sortedByDateAdded(entries) : sortedByName(entries);
}

QVariantList sorted(const QVariantList& entries, int tag, const QString& drive)
{
    return tag == kDateAddedTag ? Utilize::shared().sortElementsOnDateAdded(entries, drive)
                                : Utilize::shared().sortElementsOnAlphabetic(entries, drive);
}

QVariantList sorted(const Utilize::DatedListing& listing, int tag, const QString& drive)
{
    // The name order needs no times, so it takes listing.items alone.
    return tag == kDateAddedTag ? Utilize::shared().sortElementsOnDateAdded(listing, drive)
                                : Utilize::shared().sortElementsOnAlphabetic(listing.items, drive);
}
}
