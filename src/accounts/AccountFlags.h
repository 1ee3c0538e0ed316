#pragma once

// The flags the account screens share. Main thread only.
namespace AccountFlags {
// A sheet over the sign-in screen is open.
inline bool isPresentingSheet = false;
// The forgotten-password screen was opened from profile editing.
inline bool isForgotPasswordFromProfile = false;
} // namespace AccountFlags
