#pragma once

#include <QMainWindow>
#include <QPointer>

class HomeVC;
class QScreen;

// The controller of the application's one main window; its content is the home window.
class WindowController {
public:
    static constexpr int kMinimumWidth = 1100;
    static constexpr int kMinimumHeight = 750;

    WindowController();
    ~WindowController();

    // Fixes the minimum size, makes sure the library folders exist and spreads the window over the screen.
    void windowDidLoad();

    QMainWindow* window() const { return m_window.data(); }
    HomeVC* homeVC() const;

    // The frame the window takes on a screen with that visible area.
    static QRect frameForVisibleArea(const QRect& visible);

private:
    QPointer<QMainWindow> m_window;
};
