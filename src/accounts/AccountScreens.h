#pragma once

class GlobalObjects;
class InterfaceFlags;

// Registers the account screens with the Coordinator under the form group "Main"; they work on the application's
// shared state and interface flags, which outlive them.
namespace AccountScreens {
void registerAll(GlobalObjects& globals, InterfaceFlags& flags);
}
