/*
 * Collects the machine's own network facts for camera discovery: its interface addresses, and the
 * addresses at which a camera may answer as gateway. getGatewayAddressList joins three
 * access-point candidates with the default gateways that parseDefaultGateways finds in the
 * kernel's route table. An unreadable source shortens the result instead of raising an error. The
 * functions keep no state of their own, so each call reads the interfaces, settings or route file
 * again.
 */
#include "SharedFunction.h"

#include "CameraInstallKeys.h"

#include "core/InstallSettings.h"
#include "core/Singleton.h"

#include <QFile>
#include <QRegularExpression>

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

namespace {
// Lets a unique_ptr own the list from getifaddrs, which has to be released as a whole with
// freeifaddrs rather than entry by entry.
struct IfAddrsDeleter {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

constexpr unsigned kRouteFlagGateway = 0x0002; // RTF_GATEWAY

// Reads the text as base 16, so "0003" gives 3. Text that is not a hexadecimal number or exceeds
// 32 bits gives nullopt, which stays distinct from a real zero.
std::optional<quint32> hexField(const QString& text)
{
    bool ok = false;
    const quint32 v = text.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return v;
}

// /proc/net/route prints addresses as the in-memory (network order) word on a little-endian machine.
QString dottedFromRouteWord(quint32 word)
{
    // The lowest byte is the first octet: 0101A8C0 has the bytes C0, A8, 01, 01 from low to high
    // and becomes 192.168.1.1.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(word & 0xFF)
        .arg((word >> 8) & 0xFF)
        .arg((word >> 16) & 0xFF)
        .arg((word >> 24) & 0xFF);
}
}

namespace SharedFunction {

QStringList getIPAddresses()
{
    QStringList addresses;
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) == 0) {
        std::unique_ptr<ifaddrs, IfAddrsDeleter> list(raw);
        for (ifaddrs* entry = raw; entry; entry = entry->ifa_next) {
            // An interface without an address has a null ifa_addr, and the family is read through
            // that pointer below.
            if (!entry->ifa_addr)
                continue;
            const unsigned flags = entry->ifa_flags;
            // The mask includes the loopback bit but the expected value does not, so one
            // comparison demands up and running and rejects loopback.
            if ((flags & (IFF_UP | IFF_RUNNING | IFF_LOOPBACK)) != (IFF_UP | IFF_RUNNING))
                continue;
            const int family = entry->ifa_addr->sa_family;
            if (family != AF_INET && family != AF_INET6)
                continue;
            const socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
            char host[NI_MAXHOST] = {};
            // NI_NUMERICHOST formats the address itself, so no name lookup can delay the call.
            if (getnameinfo(entry->ifa_addr, length, host, sizeof(host), nullptr, 0, NI_NUMERICHOST) != 0)
                continue;
            const QString text = QString::fromUtf8(host);
            if (text.contains(QChar::ReplacementCharacter))
                continue;
            addresses.append(text);
        }
    }
    VLOG_INFO(QStringLiteral("addresses: [%1]").arg(addresses.join(QStringLiteral(", "))));
    return addresses;
}

QString secondAccessPointAddress()
{
    return InstallSettings::shared().string(QString(CameraInstallKeys::kSecondAccessPointAddress),
                                            QString(CameraInstallKeys::kSecondAccessPointAddressDefault));
}

QList<DefaultGateway> parseDefaultGateways(const QString& routeTableText)
{
    QList<DefaultGateway> gateways;
    const QStringList lines = routeTableText.split(QLatin1Char('\n'));
    for (qsizetype n = 1; n < lines.size(); ++n) { // line 0 is the column header
        const QStringList fields = lines.at(n).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The interface name, destination, gateway and flags are the first four columns; a shorter
        // line, such as the empty one after the last newline, is skipped.
        if (fields.size() < 4)
            continue;
        const auto destination = hexField(fields.at(1));
        const auto gateway = hexField(fields.at(2));
        const auto flags = hexField(fields.at(3));
        if (!destination || !gateway || !flags)
            continue;
        // An interface route has no gateway of its own; a route to a network is not the default route.
        if (*destination != 0 || (*flags & kRouteFlagGateway) == 0 || *gateway == 0)
            continue;
        gateways.append({fields.at(0), dottedFromRouteWord(*gateway)});
    }
    return gateways;
}

QStringList getGatewayAddressList(const QString& cameraGatewayIP)
{
    // These three stay at the front in this order, even when two are equal: WiFiCamera takes the
    // first three entries as the access-point addresses.
    QStringList result{cameraGatewayIP, QString::fromLatin1(kFixedAccessPointAddress), secondAccessPointAddress()};
    const QString path = InstallSettings::shared().string(QString(CameraInstallKeys::kRouteTablePath),
                                                          QString(CameraInstallKeys::kRouteTablePathDefault));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    // The routing table is small; a cap keeps a wrong path from reading without end.
    const QString text = QString::fromLatin1(file.read(1 << 20));
    for (const DefaultGateway& gateway : parseDefaultGateways(text)) {
        VLOG_INFO(QStringLiteral("Network card name:%1").arg(gateway.interfaceName));
        // Two interfaces can share a gateway, and a gateway can equal one of the three candidates;
        // either way the address is asked once.
        if (result.contains(gateway.address))
            continue;
        result.append(gateway.address);
        VLOG_QORX(QStringLiteral("gatewayIPAddress: [%1]").arg(result.join(QStringLiteral(", "))));
    }
    return result;
}

}
