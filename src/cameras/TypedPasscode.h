#pragma once

#include "camera/wifi/RegisteredSecret.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CamSocketConnection;

// A passcode the user typed for a camera that refused the one it was sent. It goes to the camera's passcode
// check at once and into the keychain only when the camera has accepted it, so a mistyped passcode never
// replaces a stored one. One per connection: a newer entry replaces the older.
class TypedPasscode : public QObject {
    Q_OBJECT
public:
    // Sends passcode to the connection's camera in a new passcode check. macAddress names the keychain item;
    // empty: nothing is stored. keepOnConnectionDone: store when the connection posts "tCPConnectionDone" for
    // its camera (for screens that are not the connection's delegate).
    static TypedPasscode* send(CamSocketConnection& connection, const QString& macAddress, const QString& passcode,
                               bool keepOnConnectionDone);
    // The entry waiting on this connection, if any.
    static TypedPasscode* pending(CamSocketConnection& connection);
    // The camera accepted the entry waiting on this connection: store it. Returns whether one was waiting.
    static bool accepted(CamSocketConnection& connection);
    // The entry is given up (cancelled, refused again or the attempt ended).
    static void drop(CamSocketConnection& connection);

private:
    TypedPasscode(CamSocketConnection& connection, const QString& macAddress, const QString& passcode);
    void keep();

    QPointer<CamSocketConnection> m_connection;
    QString m_macAddress;
    RegisteredSecret m_passcode;
};
