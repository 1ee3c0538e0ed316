#pragma once

#include <QString>
#include <QStringList>

// The machine's own network state as camera discovery needs it.
namespace SharedFunction {

// Where a camera's own access point puts itself; the start value of the camera gateway address.
inline constexpr const char* kDefaultCameraGatewayIP = "192.168.1.10";
inline constexpr const char* kFixedAccessPointAddress = "192.168.43.1";

// The numeric addresses of every interface that is up and running and not loopback, IPv4 and IPv6 in the
// system's order; empty when none can be read.
QStringList getIPAddresses();

// The three access-point candidates (cameraGatewayIP, "192.168.43.1", the second fixed address), then each IPv4
// default gateway of the kernel's routing table once, in table order.
QStringList getGatewayAddressList(const QString& cameraGatewayIP = QString::fromLatin1(kDefaultCameraGatewayIP));

// The second fixed access-point address (installation setting).
QString secondAccessPointAddress();

struct DefaultGateway {
    QString interfaceName;
    QString address;
};

// The IPv4 default routes of /proc/net/route text: destination 0.0.0.0, a gateway flag and a non-zero gateway.
QList<DefaultGateway> parseDefaultGateways(const QString& routeTableText);

}
