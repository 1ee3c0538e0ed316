/*
 * Ties the identity library to the preferences, so that the signed-in account is remembered
 * between runs. signIn() makes a client, asks it for a token and passes the answer to
 * saveSignedInAccount(), which stores the home account identifier. currentAccount() reads that
 * identifier back and looks it up in a newly made client. clearSignedInState() undoes the sign-in
 * together with the cached calendar and picture.
 */
#include "SampleMSALAuthentication.h"

#include "CloudSettings.h"
#include "SampleCalendarUtil.h"
#include "SamplePhotoUtil.h"
#include "core/Preferences.h"

#include <cstdio>

const QStringList SampleMSALAuthentication::kScopes{QStringLiteral("User.Read"), QStringLiteral("Calendars.Read")};

SampleMSALAuthentication& SampleMSALAuthentication::shared()
{
    static SampleMSALAuthentication authentication;
    return authentication;
}

QString SampleMSALAuthentication::applicationId()
{
    return CloudSettings::microsoftClientId();
}

QString SampleMSALAuthentication::signedInAccountKey()
{
    // The key contains the application id, so after a change of that setting an account stored
    // under the former id is no longer found.
    return MSALPublicClientApplication::kRedirectSchemePrefix + applicationId();
}

SampleMSALAuthentication::Outcome<MSALPublicClientApplication> SampleMSALAuthentication::createClientApplication() const
{
    MSALError failure;
    std::optional<MSALPublicClientApplication> application = MSALPublicClientApplication::create(applicationId(), &failure);
    if (!application)
        return {std::nullopt, SampleAppError{SampleAppError::Kind::PublicClientApplicationCreation, failure, {}}};
    return {application, std::nullopt};
}

void SampleMSALAuthentication::saveSignedInAccount(const std::optional<MSALResult>& result,
                                                   const std::optional<MSALError>& error, AccountDone completion) const
{
    // An error outweighs a result that comes with it. The account stored earlier stays as it was.
    if (!result || error) {
        if (completion)
            completion(std::nullopt, QString(), error);
        return;
    }
    Preferences& preferences = Preferences::shared();
    if (result->account.homeAccountId.isEmpty())
        preferences.removeObjectForKey(signedInAccountKey());
    else
        preferences.setValue(signedInAccountKey(), result->account.homeAccountId);
    preferences.synchronize();
    std::fputs(qPrintable(QStringLiteral("Logged with:%1\n").arg(result->account.username)), stdout);
    std::fflush(stdout);
    if (completion)
        completion(result->account, result->accessToken, std::nullopt);
}

SampleMSALAuthentication::Outcome<MSALAccount> SampleMSALAuthentication::currentAccount() const
{
    const QString identifier = Preferences::shared().stringForKey(signedInAccountKey());
    if (identifier.isEmpty())
        return {std::nullopt, SampleAppError{SampleAppError::Kind::NoUserSignedIn, std::nullopt, {}}};
    Outcome<MSALPublicClientApplication> application = createClientApplication();
    if (!application.value)
        return {std::nullopt, application.error};
    MSALError failure;
    // A failure from another domain than the library's own leaves the stored identifier in place,
    // so a later call can look it up again.
    std::optional<MSALAccount> account = application.value->accountForIdentifier(identifier, &failure);
    if (account)
        return {account, std::nullopt};
    // The library no longer knows the account: nothing remembered about it is worth keeping.
    if (failure.domain == MSALPublicClientApplication::kErrorDomain)
        clearSignedInState();
    return {std::nullopt, SampleAppError{SampleAppError::Kind::UserNotFound, failure, {}}};
}

void SampleMSALAuthentication::clearSignedInState() const
{
    SampleCalendarUtil& calendar = SampleCalendarUtil::shared();
    Preferences::shared().removeObjectForKey(SampleCalendarUtil::kLastEventsCheckKey);
    calendar.cachedEvents.clear();
    // Must come before the sign-in key is removed: clearPhotoCache() reads that key to find the
    // picture's file.
    SamplePhotoUtil::shared().clearPhotoCache();
    Preferences::shared().removeObjectForKey(signedInAccountKey());
    Preferences::shared().synchronize();
}

void SampleMSALAuthentication::signIn(AccountDone completion) const
{
    Outcome<MSALPublicClientApplication> application = createClientApplication();
    if (!application.value) {
        // The error can be dereferenced because createClientApplication() fills it whenever the
        // value is empty.
        if (completion)
            completion(std::nullopt, QString(), application.error->libraryError);
        return;
    }
    application.value->acquireToken(kScopes, [completion](std::optional<MSALResult> result,
                                                          std::optional<MSALError> error) {
        shared().saveSignedInAccount(result, error, completion);
    });
}
