#pragma once

#include "GoogleAuthorization.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OAuthLoopbackFlow;

// The browser sign-ins of the process and the stored Drive authorization. One sign-in per service is in flight
// at a time. Callers asking within a moment of its start wait for that one; a later attempt replaces it (the
// browser opens again, the consent page of the earlier one may have been closed) and everybody waiting then waits
// for the new one. Each caller is answered once, true or false, when the sign-in ends; a Drive sign-in that was
// refused, not completed in time or failed is also told to the user (userNotice), one the user cancelled is not.
// The keychain is only ever touched on the "KeychainQueue" thread; without a working keyring a Drive sign-in is not
// kept and the user is told. When Google no longer accepts the stored Drive sign-in, it is forgotten and the user
// is asked to sign in again.
class GoogleSignIn : public QObject {
    Q_OBJECT
public:
    enum class Service { drive, youtube };
    using Done = std::function<void(bool)>;

    static GoogleSignIn& shared();
    ~GoogleSignIn() override;

    void signIn(Service service, Done done);
    bool isSigningIn(Service service) const;
    // Ends the sign-in in flight, answering its waiters with false and telling the user nothing (the user
    // cancelled it).
    void abandon(Service service);
    // Opens the consent page again for the sign-in in flight (its tab was closed): a new attempt replaces it, and
    // its waiters wait for the new one.
    void restart(Service service);
    QString lastError(Service service) const;

    // Installs the stored Drive authorization (or none) as the Drive service's authorizer, unless the authorizer
    // changed after the read was asked for. done (optional) runs on the main thread afterwards.
    void loadStoredAuthorization(std::function<void()> done = {});
    void removeStoredAuthorization(std::function<void()> done = {});
    // done runs on the main thread once every keychain operation asked for before it has ended and answered (a
    // test takes its keychain away after it).
    void afterKeychainWork(std::function<void()> done);

    static QStringList scopes(Service service);

    // Callers asking this soon after a sign-in started share it instead of opening the browser again (a person's
    // pace, not scaled with the application's timers).
    static constexpr double kJoinSeconds = 2.0;

signals:
    // Something the user must read (a sign-in that was refused, not completed, failed or could not be kept; a
    // sign-in Google no longer accepts).
    void userNotice(const QString& title, const QString& message);
    // A browser sign-in began (again): the user has something to do in the browser.
    void waitingForBrowser(GoogleSignIn::Service service);
    // The browser sign-in of service ended, however it ended.
    void signInEnded(GoogleSignIn::Service service, bool success);

private:
    GoogleSignIn();
    struct Flight {
        QPointer<OAuthLoopbackFlow> flow;
        QElapsedTimer started;
        std::vector<Done> waiters;
        QString lastError;
    };
    Flight& flight(Service service) { return service == Service::drive ? m_drive : m_youtube; }
    const Flight& flight(Service service) const { return service == Service::drive ? m_drive : m_youtube; }
    void flowEnded(Service service, OAuthLoopbackFlow* flow, std::optional<GoogleAuthorization> authorization,
                   const QString& error);
    void tellFailure(Service service, int failure, const QString& error);
    void startFlow(Service service);
    void authorizationEnded();
    void keep(const GoogleAuthorization& authorization);
    void answer(Service service, bool success);

    Flight m_drive;
    Flight m_youtube;
    // Callers of loadStoredAuthorization waiting for the keyring read in flight: one read answers them together.
    std::vector<std::function<void()>> m_loadWaiters;
    // Released rather than waited for at destruction while a keyring call is still out: at exit the keyring's
    // D-Bus answer may never come, and the process must still end.
    std::unique_ptr<QThreadPool> m_keychainQueue = std::make_unique<QThreadPool>();
};
