#pragma once

// The opener's side of the sign-in screen.
class SignInVCDelegate {
public:
    virtual ~SignInVCDelegate() = default;
    // The user went back: the opener takes over again.
    virtual void enableViewSignIn() {}
};
