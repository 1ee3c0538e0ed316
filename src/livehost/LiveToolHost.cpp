/*
 * Gives the interface's virtual destructor, and so its vtable, one home.
 */
#include "LiveToolHost.h"

LiveToolHost::~LiveToolHost() = default;
