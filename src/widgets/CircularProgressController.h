#pragma once

#include "CoverOverlay.h"

#include <QPointer>
#include <QTimer>

class CircularProgressView;
class InterfaceFlags;
class QLabel;


// The small modal popup that says what the application waits for. Its text comes from the first progress flag
// that is set when it loads; while a camera connection runs it posts "ConnectionTimeOut" after 30 s on screen.
class CircularProgressController : public CoverOverlay {
    Q_OBJECT
public:
    // Loads at once: reads the progress flags of flags, chooses the text and arms the time-out.
    explicit CircularProgressController(InterfaceFlags& flags, QWidget* parent = nullptr);
    ~CircularProgressController() override;

    // Takes the popup away; the time-out goes with it.
    void dismiss();

    // The time-out's action.
    void dismissCircularProgress();

    QWidget* activitorView() const { return m_activitorView; }
    QLabel* activitorLabel() const { return m_activitorLabel; }
    CircularProgressView* circularProgress() const { return m_circularProgress; }
    QTimer* progressTimeout() const { return m_progressTimeout; }
    // True when the backdrop is clear (the vision-engine wait) rather than dimmed.
    bool hasClearBackdrop() const { return m_clearBackdrop; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void viewDidLoad();
    void viewDidDisappear();

    InterfaceFlags& m_flags;
    QWidget* m_activitorView;
    QLabel* m_activitorLabel;
    CircularProgressView* m_circularProgress;
    QPointer<QTimer> m_progressTimeout;
    bool m_clearBackdrop = false;
};
