#include "LiveCamera.h"

LiveCamera::~LiveCamera() = default;
