#pragma once

// Registers every screen of the application with the Coordinator, under its form group and type name.
namespace Screens {
void registerAll();
}
