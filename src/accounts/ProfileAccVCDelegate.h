#pragma once

// The home window's side of the profile popover.
class ProfileAccVCDelegate {
public:
    virtual ~ProfileAccVCDelegate() = default;
    virtual void helpGuideBtnTapped() {}
    virtual void manageAccBtnTapped() {}
};
