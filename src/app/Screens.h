#pragma once

#include <functional>

#include "accounts/HubWebPage.h"

class AppServices;
class RecordingFinisher;

// Registers every screen of the application with the Coordinator, under its form group and type name. relaunch
// starts a new copy of the application and ends this one (false when the copy could not be started); the
// access-point set-up offers it on a network problem, and without it returns to the home window instead.
// hubPages makes the settings hub's web pages; without it they offer their address for the desktop's browser.
// recordings finishes the recordings a live window lets go of (see CameraFullScreenVC). services: the application's
// session objects the screens are made with; without it (a test), those bound at start-up or the process-wide ones.
namespace Screens {
void registerAll(std::function<bool()> relaunch = {}, HubWebPage::Factory hubPages = {},
                 RecordingFinisher* recordings = nullptr, AppServices* services = nullptr);
}
