/*
 * Defines the virtual destructor through which tools are deleted by base pointer.
 */
#include "LiveTool.h"

LiveTool::~LiveTool() = default;
