#pragma once

#include "cloud/GoogleSignIn.h"
#include "support/TestEnvironment.h"

#include <memory>

// Waits until the keychain work the sign-in has queued so far (every client reads the stored sign-in when it is
// made) has ended and answered. That work runs on the sign-in's keychain thread: a fixture that takes its
// in-memory keychain away before it ends leaves the thread reading a freed keychain.
inline bool waitForSignInKeychainWork()
{
    auto done = std::make_shared<bool>(false);
    GoogleSignIn::shared().afterKeychainWork([done] { *done = true; });
    return TestEnvironment::waitFor([done] { return *done; }, 10000);
}
