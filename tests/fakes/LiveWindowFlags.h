#pragma once

#include "core/GlobalVariables.h"
#include "liveview/CameraFullScreenVC.h"

// The window flags the application hands a live window: its own, shared with the other screens.
inline CameraFullScreenVC::SharedFlags liveWindowFlags()
{
    return {GlobalVariables::isWindowMiniaturized(), GlobalVariables::isAnnotating()};
}
