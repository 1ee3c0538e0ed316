#pragma once

#include "GoogleAuthorization.h"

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
// at a time and every caller that asks meanwhile waits for that one; each is answered once, true or false, when
// it ends (an abandoned sign-in answers false). The keychain is only ever touched on the "KeychainQueue" thread;
// without a working keyring a Drive sign-in is not kept and the user is told.
class GoogleSignIn : public QObject {
    Q_OBJECT
public:
    enum class Service { drive, youtube };
    using Done = std::function<void(bool)>;

    static GoogleSignIn& shared();
    ~GoogleSignIn() override;

    void signIn(Service service, Done done);
    bool isSigningIn(Service service) const;
    // Ends the sign-in in flight, answering its waiters with false.
    void abandon(Service service);
    QString lastError(Service service) const;

    // Installs the stored Drive authorization (or none) as the Drive service's authorizer, unless the authorizer
    // changed after the read was asked for. done (optional) runs on the main thread afterwards.
    void loadStoredAuthorization(std::function<void()> done = {});
    void removeStoredAuthorization(std::function<void()> done = {});
    // done runs on the main thread once every keychain operation asked for before it has ended and answered (a
    // test takes its keychain away after it).
    void afterKeychainWork(std::function<void()> done);

    static QStringList scopes(Service service);

signals:
    // Something the user must read (a sign-in that could not be kept).
    void userNotice(const QString& title, const QString& message);

private:
    GoogleSignIn();
    struct Flight {
        QPointer<OAuthLoopbackFlow> flow;
        std::vector<Done> waiters;
        QString lastError;
    };
    Flight& flight(Service service) { return service == Service::drive ? m_drive : m_youtube; }
    const Flight& flight(Service service) const { return service == Service::drive ? m_drive : m_youtube; }
    void flowEnded(Service service, std::optional<GoogleAuthorization> authorization, const QString& error);
    void keep(const GoogleAuthorization& authorization);
    void answer(Service service, bool success);

    Flight m_drive;
    Flight m_youtube;
    // Released rather than waited for at destruction while a keyring call is still out: at exit the keyring's
    // D-Bus answer may never come, and the process must still end.
    std::unique_ptr<QThreadPool> m_keychainQueue = std::make_unique<QThreadPool>();
};
