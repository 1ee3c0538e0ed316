#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

// An indeterminate activity indicator: a ring of radial fins, one lit at a time, the lit position stepping round
// clockwise while every fin fades back towards a dim floor. Stopping lets the fins fade down before the timer ends.
class NLSpinner : public QWidget {
    Q_OBJECT
public:
    explicit NLSpinner(QWidget* parent = nullptr);

    virtual void startAnimation();
    virtual void stopAnimation();
    virtual void beginAnimation();

    // One animation frame; the timer's action.
    void updateFrame();

    bool isAnimating() const { return m_isAnimating; }
    bool isFadingOut() const { return m_isFadingOut; }
    int position() const { return m_position; }
    const QList<QColor>& finColors() const { return m_finColors; }
    bool hasTimer() const { return m_animationTimer != nullptr; }

    int numberOfFins() const { return m_numberOfFins; }
    // Read once at creation: later changes leave the fins as they are.
    void setNumberOfFins(int count) { m_numberOfFins = count; }
    bool isDisplayedWhenStopped() const { return m_isDisplayedWhenStopped; }
    void setIsDisplayedWhenStopped(bool displayed);
    std::optional<QColor> foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(std::optional<QColor> color) { m_foregroundColor = color; }
    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<QColor> color) { m_backgroundColor = color; }
    double tickDelay() const { return m_tickDelay; }
    void setTickDelay(double seconds) { m_tickDelay = seconds; }
    double frameTime() const { return m_frameTime; }
    void setFrameTime(double seconds) { m_frameTime = seconds; }

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void dropTimer();

    QList<QColor> m_finColors;
    int m_position = 0;
    bool m_isFadingOut = false;
    QPointer<QTimer> m_animationTimer;
    QElapsedTimer m_startTime;
    bool m_isAnimating = false;
    int m_numberOfFins = 12;
    bool m_isDisplayedWhenStopped = true;
    std::optional<QColor> m_foregroundColor = QColor(Qt::black);
    std::optional<QColor> m_backgroundColor = QColor(Qt::transparent);
    double m_tickDelay = 0.05;
    double m_frameTime = 0.032;
};
