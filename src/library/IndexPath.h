#pragma once

// One item of a sectioned grid. An index path that names no item has both numbers -1.
struct IndexPath {
    int section = -1;
    int item = -1;

    bool isValid() const { return section >= 0 && item >= 0; }
    bool operator==(const IndexPath&) const = default;
};
