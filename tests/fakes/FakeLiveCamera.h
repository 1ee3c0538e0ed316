/*
 * Answers a live camera's questions from a Script and writes the steps it is told to take into
 * that Script's calls, in order. The Script is read afresh at each question, so a test can change
 * an answer midway. Callbacks run before the asking method returns, so callers meet their answer
 * while still inside the call.
 */
#pragma once

#include "camera/live/LiveCamera.h"

#include <QStringList>

#include <functional>

#include <memory>

// A live camera whose answers the test sets (given at once) and whose steps are recorded. The record outlives the camera objects
// a host hands out, so each answer can be a fresh camera that writes to the same record.
class FakeLiveCamera : public LiveCamera {
public:
    struct Script {
        Steering zoom = Steering::camera;
        Steering pan = Steering::camera;
        Steering freeze = Steering::camera;
        bool holdsPicture = false;
        bool focusControl = true;
        FocusRange range;
        // Left empty, enterManualFocus() answers that there is no position.
        std::optional<int> manualPosition;
        bool connected = true;
        // Not owned: the test keeps the object alive while a camera may still return it.
        QObject* source = nullptr;
        QStringList calls;
    };

    // The script must not be null, as the methods use it unchecked.
    explicit FakeLiveCamera(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    QObject* pictureSource() const override { return m_script->source; }
    Identity identity() const override { return {}; }
    Steering zoomSteering() const override { return m_script->zoom; }
    void zoom(bool zoomIn) override { record(zoomIn ? QStringLiteral("zoom in") : QStringLiteral("zoom out")); }
    Steering panSteering() const override { return m_script->pan; }
    void pan(const QString& direction) override { record(QStringLiteral("pan ") + direction); }
    Steering freezeSteering() const override { return m_script->freeze; }
    void setFrozen(bool frozen) override { record(frozen ? QStringLiteral("freeze") : QStringLiteral("unfreeze")); }
    bool holdsPictureOnReportedFreeze() const override { return m_script->holdsPicture; }
    void hasFocusControl(const QObject*, std::function<void(bool)> answer) override
    {
        // Unlike focusRange(), this question leaves no entry in calls.
        answer(m_script->focusControl);
    }
    void focusRange(const QObject*, std::function<void(FocusRange)> answer) override
    {
        record(QStringLiteral("focusRange"));
        answer(m_script->range);
    }
    void autoFocus() override { record(QStringLiteral("autoFocus")); }
    void enterManualFocus(const QObject*, std::function<void(std::optional<int>)> answer) override
    {
        record(QStringLiteral("enterManualFocus"));
        answer(m_script->manualPosition);
    }
    void setManualFocus(int position) override { record(QStringLiteral("manualFocus %1").arg(position)); }
    Status status() const override { return Status{m_script->connected}; }
    void stop() override { record(QStringLiteral("stop")); }

private:
    // Entries are plain text with any argument at the end: setManualFocus(40) adds "manualFocus
    // 40".
    void record(const QString& call) { m_script->calls << call; }

    std::shared_ptr<Script> m_script;
};
