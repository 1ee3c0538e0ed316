#pragma once

#include "V4L2Ops.h"

#include <cstddef>
#include <functional>
#include <poll.h>

// The calls of a streaming capture node on top of the V4L2 table, so tests can stand in for the driver's buffer
// queue. Each behaves like the call it replaces.
struct V4L2StreamOps {
    V4L2Ops device;
    std::function<void*(std::size_t length, int fd, long offset)> mmap;  // MAP_FAILED on failure
    std::function<int(void* start, std::size_t length)> munmap;
    std::function<int(pollfd* fds, nfds_t count, int timeoutMs)> poll;

    static V4L2StreamOps system();
};
