#pragma once

// A window that shows toasts says where their bubble sits. A toast asks the nearest of its container's ancestors
// (the container included) that implements this; without one the bubble sits a third of the height up from the
// bottom.
class ToastHost {
public:
    virtual ~ToastHost() = default;
    // The bubble sits at the centre of its container.
    virtual bool centresToasts() const = 0;
};
