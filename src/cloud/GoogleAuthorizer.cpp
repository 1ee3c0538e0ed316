/*
 * Holds the one shared Google authorization and writes its lasting part to the SecretStore.
 * setAuthorization() replaces the value and then saves it, while handleGetURLEvent() passes a
 * redirect address to the sign-in flow that is running.
 */
#include "GoogleAuthorizer.h"

#include "CloudSettings.h"
#include "OAuthLoopbackFlow.h"
#include "core/Singleton.h"
#include "platform/SecretStore.h"

const QString GoogleAuthorizer::kLegacyKeychainItem = QStringLiteral("kestrel3MacGoogleAuthorization");

QString GoogleAuthorizer::keychainItem()
{
    return CloudSettings::appSignInKeychainItem();
}

GoogleAuthorizer& GoogleAuthorizer::shared()
{
    static GoogleAuthorizer authorizer;
    return authorizer;
}

void GoogleAuthorizer::setAuthorization(std::optional<GoogleAuthorization> newAuthorization)
{
    authorization = std::move(newAuthorization);
    saveAuthorizationState();
}

void GoogleAuthorizer::saveAuthorizationState()
{
    if (!authorization)
        return;
    // An authorization that can no longer authorize would be useless after a restart, so its entry
    // is removed instead of written.
    if (authorization->canAuthorize())
        SecretStore::shared().writeAsync(keychainItem(), authorization->toKeychainData(), [](bool kept) {
            if (!kept)
                VLOG_ERROR(QStringLiteral("The Google sign-in could not be kept in the keyring"));
        });
    else
        SecretStore::shared().removeAsync(keychainItem(), {});
}

QString GoogleAuthorizer::printedDescription(const GoogleAuthorization& state)
{
    // One arg() call fills all three places, so a "%2" inside the e-mail is not replaced. The
    // tokens stay out of the text.
    return QStringLiteral("<authorization email: %1, scope: %2, can authorize: %3>")
        .arg(state.email, state.scope, state.canAuthorize() ? QStringLiteral("yes") : QStringLiteral("no"));
}

void GoogleAuthorizer::didChangeState(const GoogleAuthorization& state)
{
    VLOG_INFO(QStringLiteral("Google authorization state chanded to ") + printedDescription(state));
}

void GoogleAuthorizer::authStateDidEncounterAuthorizationError(const QString& error)
{
    VLOG_ERROR(QStringLiteral("Encountered Google authorization error that the user should be alerted to: ") + error);
    // Outside a sign-in flow the error is only logged.
    if (!currentAuthorizationFlow)
        return;
    // Cleared first, so a second error stops at the test above and cannot run the completion
    // again.
    currentAuthorizationFlow = nullptr;
    setAuthorization(std::nullopt);
    if (authorizationCompletion)
        authorizationCompletion(false);
}

void GoogleAuthorizer::handleGetURLEvent(const QString& directParameter)
{
    const QUrl address(directParameter, QUrl::StrictMode);
    if (directParameter.isEmpty() || !address.isValid() || address.scheme().isEmpty() || !currentAuthorizationFlow)
        return;
    currentAuthorizationFlow->resume(address);
}

void GoogleAuthorizer::logout()
{
    // saveAuthorizationState() does nothing without an authorization, so both keyring items are
    // removed here by name.
    shared().authorization.reset();
    SecretStore::shared().removeAsync(keychainItem(), {});
    SecretStore::shared().removeAsync(kLegacyKeychainItem, {});
}
