/*
 * Decides from one environment variable whether an address or host name may be contacted.
 */
#include "NetworkGuard.h"

#include <QtGlobal>

bool NetworkGuard::loopbackOnly()
{
    // Read once per process, so later changes have no effect; an empty value still counts as set.
    static const bool on = qEnvironmentVariableIsSet("VELMO_LOOPBACK_ONLY");
    return on;
}

bool NetworkGuard::allows(const QHostAddress& address)
{
    return !loopbackOnly() || address.isLoopback();
}

bool NetworkGuard::allows(const QString& host)
{
    if (!loopbackOnly())
        return true;
    // Parses literal addresses only, without a name lookup.
    const QHostAddress address(host);
    if (!address.isNull())
        return address.isLoopback();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}
