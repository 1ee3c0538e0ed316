#pragma once

#include <QWidget>

#include <functional>

// A view that reports the pointer entering (true) and leaving (false) it, as the live view's hover icons need.
class MouseoverHover : public QWidget {
    Q_OBJECT
public:
    explicit MouseoverHover(QWidget* parent = nullptr);

    // Stores the callback, replacing an earlier one, and starts reporting.
    void installHoverArea(std::function<void(bool)> mouseover);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void(bool)> m_mouseover;
};
