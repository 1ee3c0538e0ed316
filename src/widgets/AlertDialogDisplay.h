#pragma once

#include "AlertDisplay.h"

#include <QPointer>

#include <deque>

class AlertDialog;

// The application's system alert panels: house-look dialogs (AlertDialog) opened window-modal over the window the
// user works in, or over the sheet's window, and answered through their completion; nothing waits in a loop of its
// own. One panel is on screen at a time, the next opening when it is answered, as modal panels follow one another.
// A panel whose window goes away before it is answered answers with its last button, so its caller always hears back.
class AlertDialogDisplay : public AlertDisplay {
public:
    ~AlertDialogDisplay() override;

    void runModal(const AlertPanel& panel, std::function<void(int response)> done) override;
    void beginSheet(const AlertPanel& panel, QWidget* window, std::function<void(int response)> done) override;

    // The panel on screen, if any, and how many wait behind it.
    AlertDialog* current() const;
    int waitingCount() const { return int(m_waiting.size()); }

private:
    struct Waiting {
        AlertPanel panel;
        QPointer<QWidget> window;
        bool asSheet = false;
        std::function<void(int)> done;
    };
    void enqueue(Waiting waiting);
    void showNext();

    std::deque<Waiting> m_waiting;
    QPointer<AlertDialog> m_current;
};
