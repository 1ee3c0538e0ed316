#pragma once

#include "MSALPublicClientApplication.h"
#include "SampleAppError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The support around the Microsoft sign-in: making the identity client for the application id (a setting),
// remembering which account signed in, finding it again at the next start and wiping what was remembered. The
// login screen signs in; the start-up asks for the current account. Main thread.
class SampleMSALAuthentication {
public:
    using AccountDone = std::function<void(std::optional<MSALAccount>, const QString& accessToken,
                                           std::optional<MSALError>)>;
    template <typename T>
    struct Outcome {
        std::optional<T> value;
        std::optional<SampleAppError> error;
    };

    static const QStringList kScopes;

    static SampleMSALAuthentication& shared();

    // The application id from the setting "microsoft/clientId"; never built in.
    static QString applicationId();
    // "msal" followed by the application id: holds the signed-in account's home identifier.
    static QString signedInAccountKey();

    Outcome<MSALPublicClientApplication> createClientApplication() const;
    // Remembers the account of a token answer and hands it on; an answer with an error is handed on untouched.
    void saveSignedInAccount(const std::optional<MSALResult>& result, const std::optional<MSALError>& error,
                             AccountDone completion) const;
    Outcome<MSALAccount> currentAccount() const;
    void clearSignedInState() const;

    // The login screen's road: a browser sign-in for kScopes, then saveSignedInAccount().
    void signIn(AccountDone completion) const;
};
