/*
 * Carries a typed passcode from the prompt to the keychain. send() hangs an object holding it
 * under the connection as a named child and starts the check; pending() finds it again by that
 * name, so no separate list of waiting entries is needed. From there accepted(), or the observer
 * send() can add, leads to keep(), which stores the passcode, while drop() discards it unstored.
 */
#include "TypedPasscode.h"

#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/PasscodeStore.h"

#include "core/NotificationCenter.h"
#include "core/Singleton.h"

namespace {
const QString kObjectName = QStringLiteral("TypedPasscode");
}

TypedPasscode::TypedPasscode(CamSocketConnection& connection, const QString& macAddress, const QString& passcode)
    : QObject(&connection)
    , m_connection(&connection)
    , m_macAddress(macAddress)
    , m_passcode(passcode)
{
    setObjectName(kObjectName);
}

TypedPasscode* TypedPasscode::pending(CamSocketConnection& connection)
{
    return connection.findChild<TypedPasscode*>(kObjectName, Qt::FindDirectChildrenOnly);
}

void TypedPasscode::drop(CamSocketConnection& connection)
{
    if (TypedPasscode* typed = pending(connection)) {
        connection.clearUserEntertedPasscode();
        delete typed;
    }
}

TypedPasscode* TypedPasscode::send(CamSocketConnection& connection, const QString& macAddress,
                                   const QString& passcode, bool keepOnConnectionDone)
{
    drop(connection);
    auto* typed = new TypedPasscode(connection, macAddress, passcode);
    if (keepOnConnectionDone) {
        QPointer<TypedPasscode> self(typed);
        // The observer is in place before the check starts, so a quick answer cannot be missed.
        NotificationCenter::shared().addObserver(CamConstants::tCPConnectionDone, typed,
                                                 [self](const Notification& n) {
            if (self && self->m_connection && n.object.toString() == self->m_connection->recentConnectedIPAddress())
                self->keep();
        });
    }
    // The check sends the typed passcode, not the stored one, which stays until the camera accepts the new one.
    connection.retryPasscode(passcode);
    return typed;
}

bool TypedPasscode::accepted(CamSocketConnection& connection)
{
    TypedPasscode* typed = pending(connection);
    if (!typed)
        return false;
    typed->keep();
    return true;
}

void TypedPasscode::keep()
{
    if (!m_macAddress.isEmpty() && !m_passcode.isEmpty()) {
        PasscodeStore::writeAsync(m_macAddress, m_passcode.value(), [](bool ok) {
            if (!ok)
                VLOG_ERROR(QStringLiteral("The camera's passcode could not be kept in the keychain"));
        });
    }
    NotificationCenter::shared().removeObserver(this);
    if (m_connection)
        m_connection->clearUserEntertedPasscode();
    // Deletion waits for the event loop because keep() can run inside this object's own observer.
    // The cleared name hides it from pending() meanwhile, so a second accepted() returns false.
    deleteLater();
    setObjectName(QString());
}
