#pragma once

#include <QByteArray>

#include <functional>

// The system calls the V4L2 code makes, as a table so tests can stand in for the driver. Each entry behaves
// like the call it replaces: -1 with errno set on failure.
struct V4L2Ops {
    std::function<int(const QByteArray& path, int flags)> open;
    std::function<int(int fd)> close;
    std::function<int(int fd, unsigned long request, void* arg)> ioctl;

    static V4L2Ops system();
};

// Closes the descriptor through the table when it goes out of scope.
class V4L2Fd {
public:
    V4L2Fd(const V4L2Ops& ops, const QByteArray& path, int flags);
    ~V4L2Fd();
    V4L2Fd(const V4L2Fd&) = delete;
    V4L2Fd& operator=(const V4L2Fd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // The negated errno of a failed open, 0 otherwise.
    int status() const { return m_status; }

private:
    const V4L2Ops& m_ops;
    int m_fd = -1;
    int m_status = 0;
};

// The negated errno of the last failed call, never 0.
int v4l2Status();
