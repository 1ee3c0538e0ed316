// The floor of the start-up benchmark: a QApplication with one plain window, which prints "first-paint <ms>" (the
// monotonic clock) to the standard error at its first paint and quits.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
class Window : public QWidget {
protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [] {
                timespec t{};
                clock_gettime(CLOCK_MONOTONIC, &t);
                std::fprintf(stderr, "first-paint %.3f\n", double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6);
                QCoreApplication::quit();
            });
        }
        return handled;
    }

private:
    bool m_painted = false;
};
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window window;
    window.resize(1100, 750);
    window.show();
    return app.exec();
}
