/*
 * Gives the abstract window interface its out-of-line virtual destructor.
 */
#include "VisionWindow.h"

VisionWindow::~VisionWindow() = default;
