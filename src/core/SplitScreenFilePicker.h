#pragma once

#include <functional>

class QWidget;

// The media library's file picker as the live window's split screen opens it: the teacher ticks files of the
// library or the drive, and the picker answers once it closes, done when closed with Done; the ticked files are
// then in the library session's split-screen list. The application makes one and hands it to the live window, so
// the window knows no library page. Main thread only.
class SplitScreenFilePicker {
public:
    virtual ~SplitScreenFilePicker() = default;
    // Opens the picker as a sheet over window; false when the drive in use offers no picking.
    virtual bool open(QWidget* window, std::function<void(bool done)> closed) = 0;
};
