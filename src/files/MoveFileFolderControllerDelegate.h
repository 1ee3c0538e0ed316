#pragma once

// The presenter of the move browser: dismisses the browser it holds and forgets it; nothing when it holds none.
class MoveFileFolderControllerDelegate {
public:
    virtual ~MoveFileFolderControllerDelegate() = default;
    virtual void dismissMoveFileFolderController() {}
};
