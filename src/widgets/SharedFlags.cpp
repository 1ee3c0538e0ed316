/*
 * Hands out the installed flags object, or else an in-memory one created on first use.
 */
#include "SharedFlags.h"

namespace {
SharedFlags& memoryFlags()
{
    static SharedFlags flags;
    return flags;
}
SharedFlags* g_installed = nullptr;
}

bool SharedFlags::value(Flag flag) const
{
    // Values outside the range, flagCount included, read as false and are ignored by setValue.
    return flag >= 0 && flag < flagCount && m_values[flag];
}

void SharedFlags::setValue(Flag flag, bool on)
{
    if (flag >= 0 && flag < flagCount)
        m_values[flag] = on;
}

SharedFlags& SharedFlags::shared()
{
    return g_installed ? *g_installed : memoryFlags();
}

void SharedFlags::setShared(SharedFlags* flags)
{
    g_installed = flags;
}

void SharedFlags::resetShared()
{
    g_installed = nullptr;
    memoryFlags().m_values.fill(false);
}
