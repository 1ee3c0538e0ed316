/*
 * Anchors both camera interfaces by defining their virtual destructors out of line.
 */
#include "LiveCamera.h"

#include "CameraSettings.h"

LiveCamera::~LiveCamera() = default;

CameraSettings::~CameraSettings() = default;
