#pragma once

#include <QObject>

// A screen that hands back to whoever opened it: the opener gives itself as the delegate right after making the
// screen, through this typed call, and the screen reaches the delegate's own interface from there.
class DelegateReceiver {
public:
    virtual void setDelegate(QObject* delegate) = 0;

    // Gives delegate to screen when it is one; a screen that hands back to nobody ignores it.
    static void give(QObject* screen, QObject* delegate)
    {
        if (auto* receiver = dynamic_cast<DelegateReceiver*>(screen))
            receiver->setDelegate(delegate);
    }

protected:
    ~DelegateReceiver() = default;
};
