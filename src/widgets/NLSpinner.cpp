/*
 * Animates a ring of fins by keeping one colour per fin and changing its alpha on each timer
 * frame. startAnimation resets the step clock and calls beginAnimation, which creates the timer;
 * updateFrame then fades all fins, relights the current one and asks for a repaint. stopAnimation
 * only sets a flag, and later frames finish the fade and drop the timer.
 */
#include "NLSpinner.h"

#include "core/Timing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFloorAlpha = 0.2;
constexpr double kDecay = 0.9;
}

NLSpinner::NLSpinner(QWidget* parent) : QWidget(parent)
{
    m_startTime.start();
    for (int i = 0; i < m_numberOfFins; ++i)
        m_finColors.append(m_foregroundColor.value_or(QColor(Qt::black)));
    setAttribute(Qt::WA_TranslucentBackground);
}

void NLSpinner::setIsDisplayedWhenStopped(bool displayed)
{
    m_isDisplayedWhenStopped = displayed;
    update();
}

void NLSpinner::startAnimation()
{
    // A running spinner is left alone, but one that is fading out starts afresh.
    if (m_isAnimating && !m_isFadingOut)
        return;
    m_startTime.restart();
    beginAnimation();
}

void NLSpinner::stopAnimation()
{
    m_isFadingOut = true;
}

void NLSpinner::beginAnimation()
{
    m_isAnimating = false;
    m_isFadingOut = false;
    // Removes a timer left from an earlier run, so that two never drive the fins together.
    dropTimer();
    m_isAnimating = true;
    m_isFadingOut = false;
    m_position = 1;
    // The Qt timer fires during drags and open menus as well, so one registration covers every run-loop mode.
    m_animationTimer = new QTimer(this);
    m_animationTimer->setInterval(Timing::ms(m_frameTime));
    connect(m_animationTimer, &QTimer::timeout, this, &NLSpinner::updateFrame);
    m_animationTimer->start();
}

void NLSpinner::dropTimer()
{
    if (m_animationTimer) {
        m_animationTimer->stop();
        // Deferred, because updateFrame calls this from within the timer's own timeout signal.
        m_animationTimer->deleteLater();
    }
    m_animationTimer = nullptr;
}

void NLSpinner::updateFrame()
{
    const int count = int(m_finColors.size());
    if (count == 0)
        return;
    const QColor foreground = m_foregroundColor.value_or(QColor(Qt::black));
    if (m_startTime.elapsed() >= Timing::ms(std::fabs(m_tickDelay))) {
        // The index counts down and wraps, 1, 0, 11, 10 with twelve fins. The step has its own
        // clock: with frames of 32 ms and a delay of 50 ms, the light moves about every second
        // frame.
        m_position = m_position == 0 ? count - 1 : m_position - 1;
        m_startTime.restart();
    }
    for (QColor& color : m_finColors) {
        // A lit fin goes 1.0, 0.9, 0.81 and so on, reaching about 0.206 after 15 frames, and is
        // then held at 0.2.
        const double alpha = std::max(kFloorAlpha, color.alphaF() * kDecay);
        color = foreground;
        color.setAlphaF(float(alpha));
    }
    if (m_isFadingOut) {
        const bool stillFading = std::any_of(m_finColors.cbegin(), m_finColors.cend(), [](const QColor& c) {
            return std::fabs(c.alphaF() - kFloorAlpha) > 0.01;
        });
        // A spinner that is hidden when stopped skips the fade and ends on this frame.
        if (stillFading && m_isDisplayedWhenStopped) {
            update();
            return;
        }
        m_isAnimating = false;
        m_isFadingOut = false;
        dropTimer();
        update();
        return;
    }
    // Relit after the fade above, so the current fin is painted at full strength.
    if (m_position >= 0 && m_position < count)
        m_finColors[m_position] = foreground;
    update();
}

void NLSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_isAnimating && !m_isDisplayedWhenStopped) {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(rect(), Qt::transparent);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = std::min(width(), height());
    painter.fillRect(rect(), m_backgroundColor.value_or(QColor(Qt::transparent)));
    painter.save();
    painter.translate(width() / 2.0, height() / 2.0);
    QPainterPath fin;
    // Along the upward axis: Qt's y grows downwards.
    fin.moveTo(0, -0.25 * size);
    // For a 32-pixel widget the fin runs from 8 to 14.4 pixels above the centre; each turn of the
    // loop moves it by 30 degrees with twelve fins.
    fin.lineTo(0, -0.45 * size);
    const QColor foreground = m_foregroundColor.value_or(QColor(Qt::black));
    const int count = int(m_finColors.size());
    for (int i = 0; i < count; ++i) {
        QColor color = m_finColors[i];
        // At rest the stored colours are ignored and each fin is drawn at the floor alpha, giving
        // an even, dim ring.
        if (!m_isAnimating) {
            color = foreground;
            color.setAlphaF(float(kFloorAlpha));
        }
        painter.setPen(QPen(color, 0.07 * size, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(fin);
        // Counter-clockwise on screen, so a lower fin index is the clockwise neighbour.
        painter.rotate(-360.0 / count);
    }
    painter.restore();
}
