#pragma once

// The opener's side of the account editor.
class EditAccVCDelegate {
public:
    virtual ~EditAccVCDelegate() = default;
    // The editor closed: the opener takes over again.
    virtual void enableViewFromManageAccounts() {}
};
