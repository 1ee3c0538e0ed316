#pragma once

// Told when a tour opened from the settings hub ends, so the hub's screen can take its controls back.
class DidEviTourControllerDelegate {
public:
    virtual ~DidEviTourControllerDelegate() = default;
    virtual void enableViewFromDidEviTour() {}
};
