#pragma once

#include <QObject>

// A screen-capture session as the rest of the application sees it: whether a recording is under way. The screen
// recorder installs its own session (a subclass) when it configures a recording; until then the shared session is
// a plain one that never runs.
class CaptureSession : public QObject {
    Q_OBJECT
public:
    explicit CaptureSession(QObject* parent = nullptr) : QObject(parent) {}
    ~CaptureSession() override = default;

    virtual bool isRunning() const { return false; }
};
