#pragma once

// Told which button of the custom alert's own window was pressed.
class AlertMessageWindowControllerDelegate {
public:
    virtual ~AlertMessageWindowControllerDelegate() = default;
    virtual void acceptBtnTapped() {}
    virtual void cancelBtnTapped() {}
};
