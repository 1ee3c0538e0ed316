#pragma once

// The class timer's alarm at zero: the desktop's sound, or a silent fake in tests.
class ClassTimerAlarm {
public:
    virtual ~ClassTimerAlarm() = default;
    virtual void setLooping(bool looping) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
};
