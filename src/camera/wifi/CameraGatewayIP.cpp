#include "CameraGatewayIP.h"

#include "SharedFunction.h"

namespace GlobalVariables {
QString& cameraGatewayIP()
{
    static QString address = QString::fromLatin1(SharedFunction::kDefaultCameraGatewayIP);
    return address;
}
}
