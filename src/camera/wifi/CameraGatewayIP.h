#pragma once

#include <QString>

namespace GlobalVariables {
// The gateway address at which a camera last answered discovery's gateway probe; "192.168.1.10" (a camera's own
// access point) until then. Not kept across runs; written on the main thread only.
QString& cameraGatewayIP();
}
