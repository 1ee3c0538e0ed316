/*
 * Supplies the real system calls behind the table, and a descriptor wrapper that opens and closes
 * through whichever table it was given.
 */
#include "V4L2Ops.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

V4L2Ops V4L2Ops::system()
{
    V4L2Ops ops;
    ops.open = [](const QByteArray& path, int flags) { return ::open(path.constData(), flags | O_CLOEXEC); };
    ops.close = [](int fd) { return ::close(fd); };
    ops.ioctl = [](int fd, unsigned long request, void* arg) {
        int result;
        // A signal can break off an ioctl; repeating it spares callers that case.
        do {
            result = ::ioctl(fd, request, arg);
        } while (result == -1 && errno == EINTR);
        return result;
    };
    return ops;
}

V4L2Fd::V4L2Fd(const V4L2Ops& ops, const QByteArray& path, int flags) : m_ops(ops)
{
    m_fd = m_ops.open(path, flags);
    if (m_fd < 0)
        m_status = v4l2Status();
}

V4L2Fd::~V4L2Fd()
{
    if (m_fd >= 0)
        m_ops.close(m_fd);
}

int v4l2Status()
{
    // Falls back to -EIO so a failure cannot read as success.
    return errno > 0 ? -errno : -EIO;
}
