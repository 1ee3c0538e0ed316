/*
 * Hands out the installed registry, else a system one built on first use.
 */
#include "USBRegistry.h"

#include "linux/SysfsUSBRegistry.h"

namespace {
USBRegistry* g_installed = nullptr;
}

USBRegistry& USBRegistry::shared()
{
    static SysfsUSBRegistry system;
    return g_installed ? *g_installed : system;
}

void USBRegistry::setShared(USBRegistry* registry)
{
    g_installed = registry;
}
