#pragma once

// The CameraFav rows: kept in the store, written by no operation, emptied with the rest on the first launch.
class CameraFavManagedObject {
public:
    static CameraFavManagedObject& shared();

private:
    CameraFavManagedObject();
};
