#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

class QWidget;

// Start-up timing on request. With VELMO_STARTUP_PROFILE set, each launch step's time goes to the standard error,
// with marks at the moments between them, and so does "first-paint <ms>" (the monotonic clock) when the main window
// has painted for the first time; with the value "exit" the application then quits, so a benchmark can start it
// again and again; with "modules" it goes on until the modules loaded after the first paint are in, reports them
// and quits.
class StartupProfile {
public:
    static bool enabled();
    static bool quitsAtFirstPaint();
    static bool loadsModules();
    // Reports "modules <ms> web-views <ok|why> vision <ok|why> web-sheet <ok|missing> longest-main-thread-wait
    // <ms>" (the longest the event loop waited between the first paint and then) and quits.
    static void modulesLoaded(const QString& webViewsFailure, const QString& visionFailure);
    // Runs work and reports how long it took under name.
    static void measure(const QString& name, const std::function<void()>& work);
    // Reports "mark <name> <ms>" (the monotonic clock), so the gaps between the steps can be told apart.
    static void mark(const char* name);
    // Runs afterFirstPaint on the main thread once window has painted for the first time (or at once when window
    // is null).
    static void afterFirstPaint(QWidget* window, std::function<void()> afterFirstPaint);
};
