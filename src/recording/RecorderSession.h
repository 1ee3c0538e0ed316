#pragma once

#include "core/CaptureSession.h"

#include <atomic>

// The screen recorder's session as the other screens see it: running from the start of a recording until its
// file is finalised.
class RecorderSession : public CaptureSession {
    Q_OBJECT
public:
    using CaptureSession::CaptureSession;
    bool isRunning() const override { return m_running; }
    void setRunning(bool running) { m_running = running; }

private:
    std::atomic<bool> m_running{false};
};
