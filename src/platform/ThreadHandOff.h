#pragma once

// Tells ThreadSanitizer of a hand-off between threads that passes through a library built without it (Qt's event
// queue, its thread pools, QThread::wait), whose locks it cannot see: what a thread did before release(token)
// happens before what another thread does after acquire(token). Compiled out of every other build.
#if defined(__SANITIZE_THREAD__)
#define VELMO_THREAD_HAND_OFFS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMO_THREAD_HAND_OFFS 1
#endif
#endif

#if defined(VELMO_THREAD_HAND_OFFS)
#include <sanitizer/tsan_interface.h>
#endif

namespace ThreadHandOff {

inline void release([[maybe_unused]] const void* token)
{
#if defined(VELMO_THREAD_HAND_OFFS)
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void acquire([[maybe_unused]] const void* token)
{
#if defined(VELMO_THREAD_HAND_OFFS)
    __tsan_acquire(const_cast<void*>(token));
#endif
}

}
