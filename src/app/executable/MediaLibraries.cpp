#include "MediaLibraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

// The generated entries: the functions' names and the slots their jumps read, each slot first holding the entry's
// way into velmo_media_resolve.
extern "C" const char* const velmo_media_names[];
extern "C" const std::size_t velmo_media_count;
extern "C" void* velmo_media_slots[];
extern "C" __attribute__((visibility("hidden"))) void* velmo_media_resolve(std::size_t index);

namespace {

// Opened once, never closed: their functions stay in use for the rest of the process.
const std::vector<void*>& libraries()
{
    static const std::vector<void*> handles = [] {
        const std::string names[] = {
            "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
            "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
            "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
            "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
            "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
        };
        std::vector<void*> opened;
        for (const std::string& name : names) {
            void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                // Nothing can go on without them, as when the executable linked them and would not start.
                std::fprintf(stderr, "Velmo: cannot load %s: %s\n", name.c_str(), dlerror());
                std::abort();
            }
            opened.push_back(handle);
        }
        return opened;
    }();
    return handles;
}

}

void* velmo_media_resolve(std::size_t index)
{
    const char* name = velmo_media_names[index];
    for (void* handle : libraries()) {
        if (void* address = dlsym(handle, name)) {
            __atomic_store_n(&velmo_media_slots[index], address, __ATOMIC_RELEASE);
            return address;
        }
    }
    std::fprintf(stderr, "Velmo: the media libraries have no %s\n", name);
    std::abort();
}

void MediaLibraries::load()
{
    for (std::size_t i = 0; i < velmo_media_count; ++i)
        velmo_media_resolve(i);
}
