#pragma once

#include <QtGlobal>

// How the live window steers a maker USB camera, by product id.
enum class LiveCameraFamily {
    optical, // the camera zooms, pans and freezes itself through vendor requests
    digital, // the tile's digital transform zooms and pans
    other    // neither; counts as a web cam
};

namespace LiveCameraFamilies {
LiveCameraFamily of(quint16 productId);
// The standard camera-terminal focus models, whose freeze is done by holding the picture.
bool isStandardFocusModel(quint16 productId);
// The vendor focus-range models.
bool hasVendorFocusRange(quint16 productId);
}
