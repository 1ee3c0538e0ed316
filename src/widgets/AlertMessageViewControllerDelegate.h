#pragma once

// Told which button of the custom alert was pressed. Both methods are optional.
class AlertMessageViewControllerDelegate {
public:
    virtual ~AlertMessageViewControllerDelegate() = default;
    virtual void acceptBtnTapped() {}
    virtual void cancelBtnTapped() {}
};
