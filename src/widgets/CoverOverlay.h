#pragma once

#include <QWidget>

// A child widget that always covers its parent's whole area, following the parent's resizes. The loading overlay,
// the toast, the activity cover, the custom alert and the popups build on it.
class CoverOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CoverOverlay(QWidget* parent = nullptr);

    // Covers host and shows on top of its other children.
    void presentOver(QWidget* host);
    // Leaves the parent at once (so a successor can take its place) and is deleted later.
    void removeAndDelete();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs each time the overlay has moved into a parent (not when it was removed from one). Qt leaves a
    // reparented widget hidden after this, so showing belongs to the caller of setParent().
    virtual void movedToParent() {}

private:
    void followParent();
    QWidget* m_watched = nullptr;
};
