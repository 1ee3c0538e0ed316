#pragma once

#include "ClassTimerAlarm.h"

#include <QSoundEffect>
#include <QTemporaryFile>

// The "Purr" alarm: a soft low purr made once into a small wave file and played through the default output.
// Without an output device it stays silent.
class PurrSound : public ClassTimerAlarm {
public:
    void setLooping(bool looping) override;
    void play() override;
    void stop() override;

private:
    bool load();

    QTemporaryFile m_file;
    QSoundEffect m_effect;
    bool m_looping = false;
};
