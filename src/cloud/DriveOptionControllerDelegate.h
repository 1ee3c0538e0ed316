#pragma once

// The library screen's part in the drive popover; both choices are optional.
class DriveOptionControllerDelegate {
public:
    virtual ~DriveOptionControllerDelegate() = default;
    virtual void myDriveSelectionTapped() {}
    virtual void gDriveSelectionTapped() {}
};
