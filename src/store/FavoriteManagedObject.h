#pragma once

// The Favorite rows: kept in the store, written by no operation, emptied with the rest on the first launch.
class FavoriteManagedObject {
public:
    static FavoriteManagedObject& shared();

private:
    FavoriteManagedObject();
};
