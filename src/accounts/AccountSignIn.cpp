#include "AccountSignIn.h"

#include <QObject>
#include <QPointer>

#include "camera/wifi/NetworkConnectivity.h"
#include "cloud/GoogleAuthorizer.h"
#include "cloud/SampleMSALAuthentication.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/TextEnumerations.h"
#include "store/DriveProvider.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "widgets/Alert.h"

namespace {
QString key(const char* name)
{
    return QString::fromLatin1(name);
}

bool internetUnavailable()
{
    const auto connection = NetworkConnectivity::shared().reachability();
    return connection && *connection == NetworkConnectivity::Connection::unavailable;
}

void replaceLastLoginAccount(const QString& accountName, const QString& drive)
{
    auto& prefs = Preferences::shared();
    prefs.removeObjectForKey(key(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive));
    prefs.synchronize();
    prefs.setValue(key(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive),
                   QVariantMap{{QStringLiteral("AccountName"), accountName}, {QStringLiteral("DefaultDrive"), drive}});
    prefs.synchronize();
}

// The answer comes on a later turn of the main thread, as the sign-in libraries' completions do.
void answerLater(const QObject* context, const AccountSignIn::Done& done, AccountSignIn::Outcome outcome)
{
    QPointer<const QObject> alive(context);
    onMain([alive, done, outcome] {
        if (alive && done)
            done(outcome);
    });
}

void completeGoogleSignIn(GlobalObjects& shared)
{
    // The Microsoft account signed in before is forgotten: one account at a time.
    SampleMSALAuthentication::shared().clearSignedInState();
    const QString email = shared.dataProvider().getUserEmail();
    shared.emailString = email;
    const QString googleDrive = rawValue(DriveName::googleDrive);
    // A row left by an earlier Google sign-in of the same account is reused, not doubled.
    ManagedObjects::shared().entityDescriptionValues(QStringLiteral("Users"), email, email, QString(), googleDrive, false);
    shared.isFromLoginSignIn = true;
    shared.isSkipButtonClicked = false;
    shared.isApplicationLogin = false;
    shared.defaultSelectedDrive = googleDrive;
    shared.userSelectedDrive = googleDrive;
    Preferences::shared().setValue(key(PreferenceKeys::kLoginType), 1);
    Preferences::shared().synchronize();
    replaceLastLoginAccount(QStringLiteral("Google"), googleDrive);
}

// False, with the error logged and told to the user, when the sign-in failed.
bool completeMicrosoftSignIn(GlobalObjects& shared, const QString& error)
{
    if (!error.isEmpty()) {
        VLOG_ERROR(QStringLiteral("App error: ") + error);
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning,
                                  QObject::tr("Microsoft sign-in did not complete"), error);
        return false;
    }
    VLOG_DEBUG(QStringLiteral("Success"));
    AccountSignIn::signOutOfGoogle(shared);
    Preferences::shared().setValue(key(PreferenceKeys::kLoginType), 2);
    shared.emailString = QStringLiteral("Microsoft");
    ManagedObjects::shared().entityDescriptionValues(QStringLiteral("Users"), QStringLiteral("Microsoft"),
                                                     QStringLiteral("Microsoft"), QString(),
                                                     rawValue(DriveName::oneDrive), false);
    shared.isApplicationLogin = false;
    shared.isSkipButtonClicked = false;
    shared.defaultSelectedDrive = rawValue(DriveName::myDrive);
    shared.userSelectedDrive = rawValue(DriveName::myDrive);
    replaceLastLoginAccount(QStringLiteral("Microsoft"), rawValue(DriveName::myDrive));
    return true;
}
} // namespace

namespace AccountSignIn {

void withGoogle(GlobalObjects& state, const QObject* context, Done done)
{
    // Offline is known at once; the screen says so before anything else happens.
    if (internetUnavailable())
        return done(Outcome::noInternet);
    DriveProvider& drive = state.dataProvider();
    if (drive.isSignedIn()) {
        completeGoogleSignIn(state);
        return answerLater(context, done, Outcome::signedIn);
    }
    QPointer<const QObject> alive(context);
    // The state outlives the screens that ask (the application makes it first and frees it last).
    drive.runSigninDrive([&state, alive, done] {
        if (!alive)
            return;
        // Called however the sign-in ended; only an authorised client goes on.
        if (!state.dataProvider().isSignedIn())
            return answerLater(alive, done, Outcome::notSignedIn);
        completeGoogleSignIn(state);
        answerLater(alive, done, Outcome::signedIn);
    });
}

void withMicrosoft(GlobalObjects& state, const QObject* context, Done done)
{
    // Offline is known at once; the screen says so before anything else happens.
    if (internetUnavailable())
        return done(Outcome::noInternet);
    QPointer<const QObject> alive(context);
    SampleMSALAuthentication::shared().signIn(
        [&state, alive, done](std::optional<MSALAccount>, const QString&, std::optional<MSALError> error) {
            if (!alive)
                return;
            const QString text = error ? (error->description.isEmpty() ? error->domain : error->description) : QString();
            answerLater(alive, done, completeMicrosoftSignIn(state, text) ? Outcome::signedIn : Outcome::notSignedIn);
        });
}

void signOutOfGoogle(GlobalObjects& state)
{
    state.dataProvider().signOut();
    GoogleAuthorizer::logout();
}

void signOut()
{
    const QString accountKey = key(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive);
    if (Preferences::shared().objectForKey(accountKey).typeId() == QMetaType::QVariantMap) {
        Preferences::shared().removeObjectForKey(accountKey);
        Preferences::shared().synchronize();
    }
    NotificationCenter::shared().post(QStringLiteral("LogoutPressed"));
}

} // namespace AccountSignIn
