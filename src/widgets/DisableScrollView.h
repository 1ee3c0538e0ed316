#pragma once

#include <QScrollArea>

// A scroll view the screens can switch off: while off, the wheel goes on to the enclosing view, which scrolls
// instead.
class DisableScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit DisableScrollView(QWidget* parent = nullptr);

    // Named apart from QWidget::isEnabled(), which it leaves alone.
    bool isScrollEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled) { m_isEnabled = enabled; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_isEnabled = true;
};
