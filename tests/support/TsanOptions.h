#pragma once

// Under ThreadSanitizer every test process reads the project's suppressions, leaves the libraries built without the
// sanitizer to their own locks (tests/tsan/suppressions.txt says why), and fails once it ends after any report.
// Included by the test mains only, so each executable defines it once.
#if defined(VELMO_TSAN_SUPPRESSIONS)
#include <dlfcn.h>
#include <linux/sched.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" const char* __tsan_default_options()
{
    return "suppressions=" VELMO_TSAN_SUPPRESSIONS
           " ignore_noninstrumented_modules=1 second_deadlock_stack=1 exitcode=66";
}

// QProcess starts its child with clone(CLONE_VM | CLONE_VFORK): the child runs on the parent thread's sanitizer
// state and goes through the sanitizer's interceptors before it executes the program, which leaves that thread's
// state broken (its later mutex hand-overs go unseen and every one shows as a race). The test peers' processes
// start through an ordinary fork instead, which the sanitizer follows; the child runs the same start routine.
// Thread creation and every other clone go to the C library unchanged.
extern "C" int clone(int (*start)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK) && !(flags & CLONE_THREAD)) {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(start(arg));
        if (pid > 0 && (flags & CLONE_PIDFD))
            *reinterpret_cast<int*>(parentTid) = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        return pid;
    }
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    return next(start, stack, flags, arg, parentTid, tls, childTid);
}
#endif
