/*
 * Computes a short mono wave in memory, writes it to a temporary file the first time it is needed
 * and has one QSoundEffect play it from there. The looping choice is kept in a member and applied
 * again before playing. When the file can't be made, play() returns without a sound.
 */
#include "PurrSound.h"

#include <QDataStream>
#include <QDir>
#include <QUrl>

#include <cmath>

namespace {
// 0.45 s of a 170 Hz tone rippling 24 times a second, faded in and out, then 0.25 s of quiet: looped, a purr.
QByteArray purrWave()
{
    constexpr int rate = 22050;
    // Both lengths are cut to whole samples: 22050 * 0.45 gives 9922 and 22050 * 0.25 gives 5512,
    // so total is 15434 samples, or 30868 bytes.
    const int sound = int(rate * 0.45);
    const int total = sound + int(rate * 0.25);
    QByteArray samples;
    samples.reserve(total * 2);
    for (int i = 0; i < total; ++i) {
        double value = 0;
        if (i < sound) {
            const double t = double(i) / rate;
            const double envelope = std::sin(M_PI * i / sound);
            const double ripple = 0.55 + 0.45 * std::sin(2 * M_PI * 24 * t);
            value = 0.5 * envelope * ripple * std::sin(2 * M_PI * 170 * t);
        }
        const auto sample = qint16(std::lround(value * 32767));
        samples.append(char(sample & 0xff));
        samples.append(char((sample >> 8) & 0xff));
    }
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of
    // the data header make 36, so 30868 sample bytes give 30904.
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), int(samples.size()));
    return wave;
}
}

bool PurrSound::load()
{
    // The source is set only after the file is written and flushed, so a failed attempt is tried
    // again on the next play.
    if (m_effect.source().isValid())
        return true;
    m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/velmo-purr-XXXXXX.wav"));
    if (!m_file.open() || m_file.write(purrWave()) < 0 || !m_file.flush())
        return false;
    m_effect.setSource(QUrl::fromLocalFile(m_file.fileName()));
    return true;
}

void PurrSound::setLooping(bool looping)
{
    m_looping = looping;
    m_effect.setLoopCount(looping ? int(QSoundEffect::Infinite) : 1);
}

void PurrSound::play()
{
    if (!load())
        return;
    m_effect.setLoopCount(m_looping ? int(QSoundEffect::Infinite) : 1);
    m_effect.play();
}

void PurrSound::stop() { m_effect.stop(); }
