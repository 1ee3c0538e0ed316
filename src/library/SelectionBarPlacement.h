#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class GlobalObjects;

// Lays the shared selection bar along the bottom of a screen, across its window's full width, and keeps it there
// while the window changes size; remove() takes it away again. Main thread only.
class SelectionBarPlacement : public QObject {
    Q_OBJECT
public:
    static constexpr int kHeight = 65;

    // The screen whose bottom edge the bar sits on.
    explicit SelectionBarPlacement(QWidget* screen);

    // The one selection bar the library's screens share (objects.bottombarSharedView), made hidden and in its grey
    // on first use.
    static QWidget* sharedBar(GlobalObjects& objects);
    ~SelectionBarPlacement() override;

    void place(QWidget* bar);
    void remove(QWidget* bar);
    QWidget* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* window);

    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_bar;
};
