#pragma once

// The presenter of the rename sheet: dismisses the sheet it holds and forgets it; nothing when it holds none.
class EditFileFolderControllerDelegate {
public:
    virtual ~EditFileFolderControllerDelegate() = default;
    virtual void dismissEditFileFolderController() {}
};
