#pragma once

// Told when the error popup has been closed. Optional.
class ErrorPopupVCDelegate {
public:
    virtual ~ErrorPopupVCDelegate() = default;
    virtual void dismissErrorPopup() {}
};
