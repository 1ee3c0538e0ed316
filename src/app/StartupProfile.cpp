/*
 * Reads one environment variable and prints launch timings to standard error when it is set. The
 * work handed to measure and afterFirstPaint runs whether or not profiling is on, so callers need
 * no check of their own. The first paint is caught by an event filter, which then prints, starts
 * the gap probe if asked, runs the follow-up and may quit. modulesLoaded closes a "modules" run
 * with the probe's result.
 */
#include "StartupProfile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "viewers/WebSheet.h"
#include "widgets/Coordinator.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ctime>

namespace {
QByteArray profileSetting()
{
    return qgetenv("VELMO_STARTUP_PROFILE");
}

double monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // 12 s and 345678900 ns give 12000 + 345.6789, printed as 12345.679.
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The longest wait of the main thread's event loop, seen by a timer that asks to run every millisecond.
class GapProbe : public QObject {
public:
    GapProbe()
    {
        m_sinceTick.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Ticks come about 1 ms apart while the loop is free. Work that blocks the main thread
            // for 50 ms delays the next tick, so about 50 is recorded.
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6);
            m_sinceTick.restart();
        });
        m_timer.start(1);
    }
    double longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

// Stays null unless the setting is "modules" and the first paint has happened; the report then
// shows -1.0.
GapProbe* gapProbe = nullptr;

// Waits for the window's first paint; the follow-up runs after the event that painted it, so the picture is out.
class FirstPaintWatcher : public QObject {
public:
    // The window is the parent, so a window destroyed unpainted takes the watcher and its
    // follow-up with it.
    FirstPaintWatcher(QWidget* window, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_fired) {
            m_fired = true;
            watched->removeEventFilter(this);
            // The filter sees the event before the window has painted. A zero timer puts the rest
            // off until control is back in the event loop.
            QTimer::singleShot(0, this, [this] {
                if (StartupProfile::enabled())
                    std::fprintf(stderr, "first-paint %.3f\n", monotonicMs());
                // Started before the follow-up, so waits caused by the work it sets off are
                // counted.
                if (StartupProfile::loadsModules() && !gapProbe)
                    gapProbe = new GapProbe;
                m_then();
                if (StartupProfile::quitsAtFirstPaint())
                    QCoreApplication::quit();
                deleteLater();
            });
        }
        // False lets the paint event go on to the window.
        return false;
    }

private:
    std::function<void()> m_then;
    bool m_fired = false;
};
}

bool StartupProfile::enabled()
{
    // Any value that is not empty counts, so "exit" and "modules" print the timings too.
    return !profileSetting().isEmpty();
}

bool StartupProfile::quitsAtFirstPaint()
{
    return profileSetting() == "exit";
}

bool StartupProfile::loadsModules()
{
    return profileSetting() == "modules";
}

void StartupProfile::modulesLoaded(const QString& webViewsFailure, const QString& visionFailure)
{
    const auto said = [](const QString& failure) { return failure.isEmpty() ? QStringLiteral("ok") : failure; };
    // Taken before the test sheet is made, so the cost of making it stays out of the reported
    // time.
    const double loaded = monotonicMs();
    // The module's web viewer is the sheet the application's own code presents.
    std::unique_ptr<QWidget> sheet(Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("WebKitVC")));
    // The cast gives null both for no sheet and for a widget of another type, so both read
    // "missing".
    const char* sheetSaid = qobject_cast<WebSheet*>(sheet.get()) ? "ok" : "missing";
    sheet.reset();
    std::fprintf(stderr, "modules %.3f web-views %s vision %s web-sheet %s longest-main-thread-wait %.1f\n", loaded,
                 qPrintable(said(webViewsFailure)), qPrintable(said(visionFailure)), sheetSaid,
                 gapProbe ? gapProbe->longestMs() : -1.0);
    QCoreApplication::quit();
}

void StartupProfile::measure(const QString& name, const std::function<void()>& work)
{
    // With profiling off the work still runs, only untimed.
    if (!enabled()) {
        work();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    work();
    std::fprintf(stderr, "step %-24s %8.3f ms\n", qPrintable(name), timer.nsecsElapsed() / 1e6);
}

void StartupProfile::mark(const char* name)
{
    if (enabled())
        std::fprintf(stderr, "mark %s %.3f\n", name, monotonicMs());
}

void StartupProfile::afterFirstPaint(QWidget* window, std::function<void()> afterFirstPaint)
{
    // With no window there is no paint to wait for, so neither the "first-paint" line nor the quit
    // for "exit" happens here.
    if (!window) {
        afterFirstPaint();
        return;
    }
    new FirstPaintWatcher(window, std::move(afterFirstPaint));
}
