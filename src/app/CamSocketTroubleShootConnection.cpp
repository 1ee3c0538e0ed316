#include "CamSocketTroubleShootConnection.h"

#include <QTcpSocket>

#include "camera/wifi/CamSocketConnection.h"

void CamSocketTroubleShootConnection::connectToCamera(const QString& ipAddress, const QString& macAddress)
{
    auto& connection = CamSocketConnection::shared();
    // Forget the previous camera's passcode: a camera with none stored is checked with none. Each camera gets a
    // socket of its own, so the previous camera's late disconnect cannot touch the next attempt.
    connection.resetForHandshake(std::nullopt);
    connection.connectTo(ipAddress, macAddress, QString(), CamSocketConnection::SocketChoice::Fresh);
}

void CamSocketTroubleShootConnection::disconnectCamera()
{
    CamSocketConnection::shared().disconnectSocket();
}
