/*
 * Loads libavdevice at run time and forwards calls to it through function pointers. Each public
 * method goes through library(), which does the loading on the first call and returns the same
 * result afterwards. Callers register the inputs before they look one up by name, and give a
 * device list back through freeDeviceList().
 */
#include "AVDeviceLibrary.h"

#include "platform/linux/LoadableModule.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/error.h>
#include <libavutil/macros.h>
}

#include <mutex>

namespace {
struct Library {
    LoadableModule module;
    QString error;
    decltype(&avdevice_register_all) registerAll = nullptr;
    decltype(&avdevice_list_input_sources) listInputSources = nullptr;
    decltype(&avdevice_free_list_devices) freeListDevices = nullptr;
};

const Library& library()
{
    static Library loaded;
    static std::once_flag once;
    // Threads that arrive during the first load wait for it. A failed load is kept too: later
    // calls report the same error and do not try again.
    std::call_once(once, [] {
        // The soname of the version built against.
        const QString name = QStringLiteral("libavdevice.so.%1").arg(LIBAVDEVICE_VERSION_MAJOR);
        loaded.module = LoadableModule::open(name, &loaded.error);
        if (!loaded.module.isLoaded())
            return;
        loaded.registerAll = reinterpret_cast<decltype(loaded.registerAll)>(
            loaded.module.symbol("avdevice_register_all", &loaded.error));
        loaded.listInputSources = reinterpret_cast<decltype(loaded.listInputSources)>(
            loaded.module.symbol("avdevice_list_input_sources", &loaded.error));
        loaded.freeListDevices = reinterpret_cast<decltype(loaded.freeListDevices)>(
            loaded.module.symbol("avdevice_free_list_devices", &loaded.error));
        if (!loaded.registerAll || !loaded.listInputSources || !loaded.freeListDevices) {
            // registerAll doubles as the mark of a usable library, so one missing symbol makes the
            // whole library count as unavailable.
            loaded.registerAll = nullptr;
            return;
        }
        loaded.registerAll();
    });
    return loaded;
}
}

bool AVDeviceLibrary::registerInputs(QString* error)
{
    const Library& loaded = library();
    if (!loaded.registerAll && error)
        *error = QStringLiteral("libavdevice could not be loaded: ") + loaded.error;
    return loaded.registerAll != nullptr;
}

int AVDeviceLibrary::listInputSources(const AVInputFormat* format, AVDeviceInfoList** list)
{
    const Library& loaded = library();
    if (!loaded.registerAll)
        return AVERROR(ENOSYS);
    return loaded.listInputSources(format, nullptr, nullptr, list);
}

void AVDeviceLibrary::freeDeviceList(AVDeviceInfoList** list)
{
    const Library& loaded = library();
    // Without the library, listInputSources() cannot have produced a list to free.
    if (loaded.registerAll)
        loaded.freeListDevices(list);
}
