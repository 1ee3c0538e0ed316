#include "CamSocketTroubleShootConnection.h"

#include <QTcpSocket>

#include "camera/wifi/CamSocketConnection.h"

void CamSocketTroubleShootConnection::connectToCamera(const QString& ipAddress, const QString& macAddress)
{
    auto& connection = CamSocketConnection::shared();
    // The connection refuses to open while its socket is busy with the previous camera: that camera gets a
    // socket of its own to close, so its late disconnect cannot touch the next attempt.
    QPointer<QTcpSocket> previous = connection.gcdSocket;
    if (!previous || previous->state() != QAbstractSocket::UnconnectedState) {
        connection.createSocket();
        if (previous) {
            previous->abort();
            previous->deleteLater();
        }
    }
    // Forget the previous camera's passcode: a camera with none stored is checked with none.
    connection.resetForHandshake(std::nullopt);
    connection.macAddress = macAddress;
    connection.connectedIPAddress = ipAddress;
    connection.makeTCPconnectionToDeviceWithIPAddress(ipAddress);
}

void CamSocketTroubleShootConnection::disconnectCamera()
{
    auto& connection = CamSocketConnection::shared();
    if (connection.gcdSocket)
        connection.disconnectSocket();
}
