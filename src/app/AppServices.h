#pragma once

// Connects the lower layers' small interfaces to the application's shared state, store and widgets: the flags
// the widgets read, the selection bar's context, the utilities' question and toast, the camera's loader hook.
// Installed once at start-up, before the first screen.
namespace AppServices {
void install();
}
