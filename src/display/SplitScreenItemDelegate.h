#pragma once

// The live window's side of the split-screen list cells. A cell reports a check (true) or uncheck (false) with its
// index in its own list; the section is always 0. Both requirements are optional.
class SplitScreenItemDelegate {
public:
    virtual ~SplitScreenItemDelegate() = default;
    // Sent by file cells.
    virtual void selectedItem(int indexPathItem, int indexPathSection, bool isFileSelected)
    {
        (void)indexPathItem;
        (void)indexPathSection;
        (void)isFileSelected;
    }
    // Sent by camera cells.
    virtual void selectedCameraItem(int indexPathItem, int indexPathSection, bool isFileSelected)
    {
        (void)indexPathItem;
        (void)indexPathSection;
        (void)isFileSelected;
    }
};
