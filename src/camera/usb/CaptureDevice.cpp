/*
 * Hands out one capture source for the process: the installed, unowned pointer, or V4L2 while that
 * is null.
 */
#include "CaptureDevice.h"

#include "linux/V4L2CaptureDeviceSource.h"

namespace {
CaptureDeviceSource* g_installed = nullptr;
}

CaptureDeviceSource& CaptureDeviceSource::shared()
{
    static V4L2CaptureDeviceSource system;
    return g_installed ? *g_installed : system;
}

void CaptureDeviceSource::setShared(CaptureDeviceSource* source)
{
    g_installed = source;
}
