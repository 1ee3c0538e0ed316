#pragma once

// Registers the account screens with the Coordinator under the form group "Main".
namespace AccountScreens {
void registerAll();
}
