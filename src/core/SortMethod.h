#pragma once

// The library's sort order, stored as this integer under the preference "kLibrarySortKey".
enum class SortMethod : int {
    none = 0,
    dateAdded = 1,
    alphabetic = 2,
};
