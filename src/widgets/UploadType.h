#pragma once

// The destination of an upload of library files; carried as the integer object of "uploadLocalDriveFiles".
// One type for the whole application: the shared vocabulary's.
#include "core/TextEnumerations.h"
