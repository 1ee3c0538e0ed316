#pragma once

// Receiver of the filter popover's choice; the member is optional (empty by default).
class CameraOptionControllerDelegate {
public:
    virtual ~CameraOptionControllerDelegate() = default;
    // type is the raw value of the chosen FilterMethod (1 classroom, 2 all cameras).
    virtual void selectFilter(int type) { (void)type; }
    // The choice is made: the popover holding the controller closes.
    virtual void filterPopoverWillClose() {}
};
