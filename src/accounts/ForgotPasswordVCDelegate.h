#pragma once

// The opener's side of the forgotten-password screen.
class ForgotPasswordVCDelegate {
public:
    virtual ~ForgotPasswordVCDelegate() = default;
    // The screen closed: the opener takes over again.
    virtual void enableViewForgotPassword() {}
};
