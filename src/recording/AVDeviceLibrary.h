#pragma once

#include <QString>

struct AVDeviceInfoList;
struct AVInputFormat;

// libavdevice, loaded the first time a capture input is opened or listed rather than with the executable: it
// brings some eighty libraries (SDL, JACK, X extensions, …) that only recording needs. Thread-safe.
class AVDeviceLibrary {
public:
    // Loads the library once and registers its inputs ("x11grab", "pulse", "lavfi") with libavformat; false when
    // it cannot be loaded (error says why).
    static bool registerInputs(QString* error = nullptr);
    // The device's input sources, as avdevice_list_input_sources; negative when listed inputs are unavailable.
    static int listInputSources(const AVInputFormat* format, AVDeviceInfoList** list);
    static void freeDeviceList(AVDeviceInfoList** list);
};
