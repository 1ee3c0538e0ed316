#pragma once

class UpdateChecker;

// The process's one update checker, as the screens reach it. The application registers the checker it made
// (whose answers it shows); a page that finds none has no update checks to offer.
class SoftwareUpdate {
public:
    // The shared updater, or nullptr when the application has none.
    static UpdateChecker* sharedUpdater();
    // Registers the application's updater; nullptr unregisters. A destroyed updater unregisters itself.
    static void setSharedUpdater(UpdateChecker* updater);
};
