#pragma once

#include <functional>

class GlobalObjects;
class QObject;

// The ways into a Google or a Microsoft account, shared by the sign-in screen and the account list, and the way
// out of an account. A sign-in leaves the account in GlobalObjects, "LoginType" and
// "lastLoginAccountStatusForDefaultDrive", then answers once on a later turn of the main thread, and not at all
// once context is gone; without a connection it answers noInternet at once. A cancelled or refused sign-in answers
// notSignedIn and changes nothing. Signing in to one kind of account signs the other kind out.
namespace AccountSignIn {
enum class Outcome { signedIn, noInternet, notSignedIn };
using Done = std::function<void(Outcome)>;

// The account lands in state, the application's shared state.
void withGoogle(GlobalObjects& state, const QObject* context, Done done);
void withMicrosoft(GlobalObjects& state, const QObject* context, Done done);
// Forgets the last account's default drive and asks the home window to sign out ("LogoutPressed").
void signOut();
// Signs Google out, Drive included: the next Drive request asks for a Google sign-in again instead of going on
// with the account signed in before (state's Drive provider). For a switch to another account.
void signOutOfGoogle(GlobalObjects& state);
} // namespace AccountSignIn
