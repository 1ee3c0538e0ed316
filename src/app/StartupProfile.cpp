#include "StartupProfile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "viewers/WebSheet.h"
#include "widgets/Coordinator.h"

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
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Waits for the window's first paint; the follow-up runs after the event that painted it, so the picture is out.
class FirstPaintWatcher : public QObject {
public:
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
            QTimer::singleShot(0, this, [this] {
                if (StartupProfile::enabled())
                    std::fprintf(stderr, "first-paint %.3f\n", monotonicMs());
                m_then();
                if (StartupProfile::quitsAtFirstPaint())
                    QCoreApplication::quit();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
    bool m_fired = false;
};
}

bool StartupProfile::enabled()
{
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
    const double loaded = monotonicMs();
    // The module's web viewer is the sheet the application's own code presents.
    std::unique_ptr<QWidget> sheet(Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("WebKitVC")));
    const char* sheetSaid = qobject_cast<WebSheet*>(sheet.get()) ? "ok" : "missing";
    sheet.reset();
    std::fprintf(stderr, "modules %.3f web-views %s vision %s web-sheet %s\n", loaded, qPrintable(said(webViewsFailure)),
                 qPrintable(said(visionFailure)), sheetSaid);
    QCoreApplication::quit();
}

void StartupProfile::measure(const QString& name, const std::function<void()>& work)
{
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
    if (!window) {
        afterFirstPaint();
        return;
    }
    new FirstPaintWatcher(window, std::move(afterFirstPaint));
}
