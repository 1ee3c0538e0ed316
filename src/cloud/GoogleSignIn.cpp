/*
 * Runs the browser sign-ins for Drive and YouTube and keeps the Drive authorization in the system
 * keyring. signIn queues the caller and startFlow opens a browser flow, whose result comes back to
 * flowEnded. A YouTube authorization is installed at once, while a Drive one passes through keep,
 * which installs it after the keyring write has succeeded; answer then empties the waiter list.
 * Keyring work runs on a pool of one thread and returns through onMain, so the state of a sign-in
 * is changed on the main thread.
 */
#include "GoogleSignIn.h"

#include "CloudSettings.h"
#include "GoogleService.h"
#include "OAuthLoopbackFlow.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtConcurrent>

#include <utility>

namespace {
// Brings the visible windows forward again after the browser had the focus. Under a plain
// QCoreApplication the cast gives null and there are no windows to ask for.
void raiseApplicationWindows()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()) {
            window->raise();
            window->requestActivate();
        }
    }
}
}

GoogleSignIn::GoogleSignIn()
{
    // With one thread the keyring jobs run in the order they were queued: a removal cannot
    // overtake the write before it, and afterKeychainWork relies on this.
    m_keychainQueue->setMaxThreadCount(1);
    m_keychainQueue->setObjectName(QStringLiteral("KeychainQueue"));
    connect(&GoogleService::driveService(), &GoogleService::authorizationEnded, this, [this] { authorizationEnded(); });
}

// Destroying a QThreadPool waits for its jobs without limit. When two seconds were not enough, the
// pool is released from its unique_ptr so that its destructor does not run.
GoogleSignIn::~GoogleSignIn()
{
    // A keyring write just asked for normally ends in milliseconds; one that cannot end is left to the process's exit.
    if (!m_keychainQueue->waitForDone(2000))
        (void)m_keychainQueue.release();
}

GoogleSignIn& GoogleSignIn::shared()
{
    // The application object owns the instance as its child. The QPointer turns null when that
    // child is deleted, so no dangling pointer is left here.
    static QPointer<GoogleSignIn> instance;
    if (!instance) {
        instance = new GoogleSignIn;
        instance->setParent(QCoreApplication::instance());
    }
    return *instance;
}

QStringList GoogleSignIn::scopes(Service service)
{
    if (service == Service::drive)
        return {QStringLiteral("https://www.googleapis.com/auth/drive"), QStringLiteral("email")};
    return {QStringLiteral("https://www.googleapis.com/auth/youtube"), QStringLiteral("email")};
}

void GoogleSignIn::signIn(Service service, Done done)
{
    Flight& f = flight(service);
    // Queued before deciding whether to join or to start, so both kinds of caller are answered
    // from the same list. An empty done is left out, which lets answer call its waiters without a
    // test.
    if (done)
        f.waiters.push_back(std::move(done));
    // With a join time of 2 seconds, a call 1500 ms after the start joins the flow and one after
    // 3000 ms replaces it. A flow already exchanging its code is joined at any age, because the
    // user's part in the browser is over.
    if (f.flow && (f.started.elapsed() < qint64(kJoinSeconds * 1000) || f.flow->isExchangingCode()))
        return;
    startFlow(service);
}

void GoogleSignIn::restart(Service service)
{
    Flight& f = flight(service);
    // Without a flow in flight there is nothing to reopen. The waiters stay in the list and are
    // carried over to the new attempt.
    if (f.flow && !f.flow->isExchangingCode())
        startFlow(service);
}

void GoogleSignIn::startFlow(Service service)
{
    Flight& f = flight(service);
    if (OAuthLoopbackFlow* replaced = f.flow) {
        // The earlier consent page may be closed: this attempt opens a new one, and its waiters wait for it.
        VLOG_INFO(QStringLiteral("A new Google sign-in replaces the one still waiting for the browser"));
        // Cleared before abandon, so that if the old flow reports its end, flowEnded sees that it
        // is no longer the current one and leaves the waiters alone.
        f.flow = nullptr;
        replaced->abandon(QStringLiteral("A newer sign-in replaced this one"));
        replaced->deleteLater();
    }
    // The callback has to name its flow, but the pointer exists only after the constructor
    // returns. The shared slot is filled right after that; it reads null once the flow is deleted,
    // which flowEnded treats as out of date.
    auto made = std::make_shared<QPointer<OAuthLoopbackFlow>>();
    auto* flow = new OAuthLoopbackFlow(
        scopes(service),
        [this, service, made](std::optional<GoogleAuthorization> authorization, const QString& error) {
            flowEnded(service, *made, std::move(authorization), error);
        },
        this);
    *made = flow;
    f.flow = flow;
    // Each attempt restarts the clock, so the join time counts from the newest one.
    f.started.start();
    QString error;
    if (!flow->start(&error)) {
        VLOG_ERROR(QStringLiteral("Unexpected error starting redirect handler %1").arg(error));
        // Cleared before anyone is told: isSigningIn is then false for them, and a waiter may
        // start another sign-in from its callback.
        f.flow = nullptr;
        flow->deleteLater();
        f.lastError = error;
        tellFailure(service, int(OAuthLoopbackFlow::Failure::failed), error);
        answer(service, false);
        return;
    }
    emit waitingForBrowser(service);
}

bool GoogleSignIn::isSigningIn(Service service) const
{
    return !flight(service).flow.isNull();
}

void GoogleSignIn::abandon(Service service)
{
    // Unlike in startFlow, the flow stays the current one, so its end passes the check in
    // flowEnded and the waiters hear false.
    if (OAuthLoopbackFlow* flow = flight(service).flow)
        flow->abandon(QStringLiteral("The sign-in was abandoned"));
}

QString GoogleSignIn::lastError(Service service) const
{
    return flight(service).lastError;
}

// The failure arrives as an int because the header only forward-declares OAuthLoopbackFlow and
// cannot name its nested enum.
void GoogleSignIn::tellFailure(Service service, int failure, const QString& error)
{
    // A YouTube sign-in is told by the upload that asked for it.
    if (service != Service::drive)
        return;
    switch (static_cast<OAuthLoopbackFlow::Failure>(failure)) {
    case OAuthLoopbackFlow::Failure::refused:
        emit userNotice(tr("Google sign-in refused"),
                        tr("Google did not give Velmo access to your Google Drive. Sign in again and allow access to "
                           "use your Drive in Velmo."));
        break;
    case OAuthLoopbackFlow::Failure::notCompleted:
        emit userNotice(tr("Google sign-in not completed"),
                        tr("The sign-in in the browser was not finished in time. Try again when you are ready."));
        break;
    case OAuthLoopbackFlow::Failure::failed:
        emit userNotice(tr("Google sign-in failed"), tr("Velmo could not sign in to Google: %1").arg(error));
        break;
    case OAuthLoopbackFlow::Failure::none:
    case OAuthLoopbackFlow::Failure::abandoned:
        break;
    }
}

void GoogleSignIn::flowEnded(Service service, OAuthLoopbackFlow* flow, std::optional<GoogleAuthorization> authorization,
                             const QString& error)
{
    Flight& f = flight(service);
    // A flow that was replaced ends quietly: its waiters wait for the newer one.
    if (!flow || f.flow != flow)
        return;
    const OAuthLoopbackFlow::Failure failure = flow->failure();
    flow->deleteLater();
    // The flow is over before any callback runs, so a waiter that calls signIn again opens a new
    // one instead of joining this one.
    f.flow = nullptr;
    raiseApplicationWindows();
    if (!authorization) {
        f.lastError = error;
        VLOG_ERROR(QStringLiteral("Google sign-in failed: ") + error);
        tellFailure(service, int(failure), error);
        answer(service, false);
        return;
    }
    f.lastError.clear();
    // A YouTube authorization is not written to the keyring here, so its waiters need not wait for
    // a write.
    if (service == Service::youtube) {
        GoogleService::youtubeService().setAuthorizer(*authorization);
        answer(service, true);
        return;
    }
    // The Drive waiters are not answered yet; keep does that once the write has ended. The flow is
    // already cleared, so isSigningIn is false during the write.
    keep(*authorization);
}

void GoogleSignIn::authorizationEnded()
{
    // The removal is only queued here; the notice does not wait for it.
    removeStoredAuthorization();
    emit userNotice(tr("Google Drive sign-in ended"),
                    tr("Google no longer accepts Velmo's sign-in to your Google Drive. Sign in again to go on."));
}

// Writes first and installs afterwards: when the write fails, setAuthorizer is not called and the
// Drive service keeps the authorizer it had.
void GoogleSignIn::keep(const GoogleAuthorization& authorization)
{
    const QString item = CloudSettings::keychainItem();
    const QByteArray data = authorization.toKeychainData();
    // Carried through the worker thread but tested only on the main thread. If the object is gone
    // by then, the result is dropped.
    QPointer<GoogleSignIn> self(this);
    (void)QtConcurrent::run(m_keychainQueue.get(), [self, item, data, authorization] {
        const bool written = SecretStore::shared().write(item, data);
        onMain([self, written, authorization] {
            if (!self)
                return;
            if (!written) {
                // No plain-file fallback: without the keyring the sign-in is not kept at all.
                self->m_drive.lastError = QStringLiteral("The system keyring is not available");
                VLOG_ERROR(QStringLiteral("The Google sign-in could not be stored in the system keyring"));
                emit self->userNotice(tr("Google Drive sign-in not kept"),
                                      tr("Velmo keeps the Google sign-in only in the system keyring, which is not "
                                         "available. Unlock or install a keyring and sign in again."));
                self->answer(Service::drive, false);
                return;
            }
            GoogleService::driveService().setAuthorizer(authorization);
            self->answer(Service::drive, true);
        });
    });
}

void GoogleSignIn::answer(Service service, bool success)
{
    // The list is taken out first, because a waiter may call signIn and add to it while the loop
    // runs. A moved-from vector has no guaranteed content, hence the clear. signInEnded goes out
    // before the waiters run, so listeners such as the wait dialog hear of the end first.
    auto waiters = std::move(flight(service).waiters);
    flight(service).waiters.clear();
    emit signInEnded(service, success);
    for (auto& waiter : waiters)
        waiter(success);
}

void GoogleSignIn::loadStoredAuthorization(std::function<void()> done)
{
    // Callers that ask while a read is out join it and are answered in the same turn, so a sign-in the first of
    // them opens is one the others join.
    const bool reading = !m_loadWaiters.empty();
    // An empty done is stored too, since a list that is not empty is what marks a read as in
    // flight. That is why the loop below tests each entry.
    m_loadWaiters.push_back(std::move(done));
    if (reading)
        return;
    const QString item = CloudSettings::keychainItem();
    // Taken before the read is queued. If it is 4 now and 5 when the read returns, the authorizer
    // changed meanwhile and the stored one is not installed, though the waiters are still
    // answered.
    const quint64 generation = GoogleService::driveService().authorizerGeneration();
    QPointer<GoogleSignIn> self(this);
    (void)QtConcurrent::run(m_keychainQueue.get(), [self, item, generation] {
        const std::optional<QByteArray> data = SecretStore::shared().read(item);
        onMain([self, data, generation] {
            if (!self)
                return;
            GoogleService& drive = GoogleService::driveService();
            if (drive.authorizerGeneration() == generation) {
                std::optional<GoogleAuthorization> stored;
                if (data)
                    stored = GoogleAuthorization::fromKeychainData(*data);
                // The same sign-in already installed keeps its fresh access token.
                const auto& current = drive.authorizer();
                // False whenever stored is empty, so a missing keyring item also replaces an
                // installed authorizer with none.
                const bool same = stored && current && current->refreshToken == stored->refreshToken;
                if (!same)
                    drive.setAuthorizer(stored);
            }
            // Emptied before the calls, so a waiter that asks for another load starts a fresh
            // read.
            const std::vector<std::function<void()>> waiters = std::exchange(self->m_loadWaiters, {});
            for (const std::function<void()>& waiter : waiters)
                if (waiter)
                    waiter();
        });
    });
}

// The job does nothing itself: its place at the end of the one-thread queue puts done behind the
// earlier jobs and the answers they posted.
void GoogleSignIn::afterKeychainWork(std::function<void()> done)
{
    (void)QtConcurrent::run(m_keychainQueue.get(), [done = std::move(done)] { onMain(done); });
}

// A failed removal is only logged and done still runs. The job uses no member, so it needs no
// guard for this object.
void GoogleSignIn::removeStoredAuthorization(std::function<void()> done)
{
    const QString item = CloudSettings::keychainItem();
    (void)QtConcurrent::run(m_keychainQueue.get(), [item, done] {
        if (!SecretStore::shared().remove(item))
            VLOG_ERROR(QStringLiteral("The stored Google sign-in could not be removed from the keyring"));
        onMain([done] {
            if (done)
                done();
        });
    });
}
