#include "LiveToolEvents.h"
