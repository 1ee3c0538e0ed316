#pragma once

// The home window's side of the upload bar.
class UploadViewControllerDelegate {
public:
    virtual ~UploadViewControllerDelegate() = default;
    // Empties the upload lists and removes the bar.
    virtual void dismissUploadBar() {}
};
