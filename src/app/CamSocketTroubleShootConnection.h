/*
 * Runs the troubleshooting checks over the shared camera socket, without a stored passcode.
 */
#pragma once

#include "TroubleShootConnection.h"

// The shared command connection.
class CamSocketTroubleShootConnection : public TroubleShootConnection {
public:
    void connectToCamera(const QString& ipAddress, const QString& macAddress) override;
    void disconnectCamera() override;
};
