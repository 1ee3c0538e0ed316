/*
 * Adds buffer mapping and polling to the basic device calls.
 */
#include "V4L2StreamOps.h"

#include <sys/mman.h>

V4L2StreamOps V4L2StreamOps::system()
{
    V4L2StreamOps ops;
    ops.device = V4L2Ops::system();
    ops.mmap = [](std::size_t length, int fd, long offset) {
        // A shared mapping lets frames the driver writes appear here without a copy.
        return ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
    };
    ops.munmap = [](void* start, std::size_t length) { return ::munmap(start, length); };
    ops.poll = [](pollfd* fds, nfds_t count, int timeoutMs) { return ::poll(fds, count, timeoutMs); };
    return ops;
}
