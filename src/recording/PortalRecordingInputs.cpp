/*
 * Turns the portal's asynchronous answer into one blocking call. The calling thread posts the
 * request through onMain(), sleeps on a future until the answer comes, then builds a PipeWire
 * source from the descriptor and node in it. The portal and the preferences are used only inside
 * the posted work.
 */
#include "PortalRecordingInputs.h"

#include "PipeWireScreenSource.h"

#include "core/MainThread.h"
#include "core/Preferences.h"
#include "platform/linux/ScreenCastPortal.h"

#include <fcntl.h>

#include <future>

PortalRecordingInputs::PortalRecordingInputs(QDBusConnection bus, Preferences& preferences)
    // The last owner may be a recording's thread; the portal still goes on its own.
    : m_portal(new ScreenCastPortal(std::move(bus)), [](ScreenCastPortal* portal) { portal->deleteLater(); })
    , m_preferences(preferences)
{
}

PortalRecordingInputs::~PortalRecordingInputs() = default;

std::unique_ptr<ScreenSource> PortalRecordingInputs::openScreen(QString* error) const
{
    ScreenCastPortal* portal = m_portal.get();
    Preferences* preferences = &m_preferences;
    const QString tokenKey = QLatin1String(kRestoreTokenKey);
    auto answer = std::make_shared<std::promise<ScreenCastPortal::Result>>();
    std::future<ScreenCastPortal::Result> answered = answer->get_future();
    onMain(portal, [portal, preferences, tokenKey, answer] {
        portal->start(preferences->stringForKey(tokenKey), [preferences, tokenKey, answer](const auto& result) {
            // A refusal or an answer without a token leaves the stored token as it was.
            if (result.ok && !result.restoreToken.isEmpty())
                preferences->setValue(tokenKey, result.restoreToken);
            answer->set_value(result);
        });
    });
    ScreenCastPortal::Result result;
    try {
        result = answered.get();
    } catch (const std::future_error&) {
        *error = QStringLiteral("the screen cast portal went away");
        return nullptr;
    }
    if (!result.ok) {
        *error = result.refused ? QStringLiteral("the screen was not shared: ") + result.error : result.error;
        return nullptr;
    }

    const QString session = result.sessionHandle;
    // The result keeps its own descriptor, so the source is given a duplicate to take over. The
    // callback ties the portal session to the source's life.
    auto source = std::make_unique<PipeWireScreenSource>(
        fcntl(result.pipeWireFd.fileDescriptor(), F_DUPFD_CLOEXEC, 0), result.nodeId, 30.0,
        [portal, session] { onMain(portal, [portal, session] { portal->closeSession(session); }); });
    // Set up before open(), so that a session ended during the wait for the first picture is
    // noticed too.
    onMain(portal, [portal, session, end = source->ender()] {
        portal->watchSession(session, [end] { end(QStringLiteral("the screen sharing was ended")); });
    });
    // A failed open destroys the source on return, which also closes the session.
    if (!source->open(error))
        return nullptr;
    return source;
}
