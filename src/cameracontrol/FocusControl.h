#pragma once

#include "livehost/LiveTool.h"

#include <QObject>

#include "camera/live/LiveCamera.h"

class DisableSlider;
class LiveToolHost;
class QCheckBox;
class QLabel;
class QWidget;

// The focus panel of the live window: the auto-focus switch and the manual slider over the focus cell of the
// toolbar, and the long press on the picture that asks the camera to focus. The selected camera says whether the
// panel applies, gives its manual range and position (at once or when it has been asked) and carries out every
// focus step; a Wi-Fi camera reports its range and position in its replies, set through setRange() and
// setPosition(). The panel goes when another toolbar item is chosen, the toolbar collapses or the freeze changes.
class FocusControl : public QObject, public LiveTool {
    Q_OBJECT
public:
    // pressGuard: the one-shot guard the long press shares with the window's other controls.
    FocusControl(LiveToolHost& host, bool& pressGuard, QObject* parent = nullptr);

    void openFocusPanel();
    void closeFocusPanel();
    void autoFocusSwitchBtnAction();
    void manualFocusSliderAction();
    // The long press's action; the press recogniser calls it twice per press, and every second call acts.
    void autoFocus();
    // Sets the manual range as the camera tells it, then focuses automatically.
    void focusWithRange();
    // Watches a tile for the one-second press that asks the camera to focus.
    void watchPress(QWidget* tile);

    void setRange(int minimum, int maximum);
    void setPosition(int position);
    // Auto focus on, the slider locked.
    void showAutoFocus();

    QWidget* autoFocusClickView() const { return m_autoFocusClickView; }
    QWidget* autoFocusView() const { return m_autoFocusView; }
    QLabel* autoFocusLbl() const { return m_autoFocusLbl; }
    QCheckBox* autoFocusSwitch() const { return m_autoFocusSwitch; }
    DisableSlider* manualFocusSlider() const { return m_manualFocusSlider; }

    // As a tool of the live window: the Focus item and its panel; choosing it closes the vision, annotation,
    // record and snipping panels.
    int toolbarTag() const override;
    QWidget* panel() const override { return m_autoFocusClickView; }
    QList<int> putsAway() const override;
    void putAway() override;
    int preFocusSliderValue() const { return m_preFocusSliderValue; }
    int newFocusSliderValue() const { return m_newFocusSliderValue; }

signals:
    // A long press asked the camera to focus.
    void focusedByPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setSliderLook(bool manual);
    void applyRange(const LiveCamera::FocusRange& range);
    void focusWithRange(LiveCamera& camera);

    LiveToolHost& m_host;
    bool& m_pressGuard;
    int m_preFocusSliderValue = 0;
    int m_newFocusSliderValue = 0;
    QWidget* m_autoFocusClickView = nullptr;
    QWidget* m_autoFocusView = nullptr;
    QLabel* m_autoFocusLbl = nullptr;
    QCheckBox* m_autoFocusSwitch = nullptr;
    DisableSlider* m_manualFocusSlider = nullptr;
};
