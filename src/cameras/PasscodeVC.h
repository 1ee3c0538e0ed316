#pragma once

#include <QWidget>

class QFrame;

// A styled passcode keypad: the entry strip above ten digit keys, a blank key and a back key. It only lays out
// and paints the scene; whoever shows it handles the keys.
class PasscodeVC : public QWidget {
    Q_OBJECT
public:
    explicit PasscodeVC(QWidget* parent = nullptr);

    // Outlets, in the scene's order.
    QFrame* bgdView = nullptr;
    QFrame* passcodeView = nullptr;
    QFrame* enterPassView = nullptr;
    QFrame* oneView = nullptr;
    QFrame* twoView = nullptr;
    QFrame* threeView = nullptr;
    QFrame* fourView = nullptr;
    QFrame* fiveView = nullptr;
    QFrame* sixView = nullptr;
    QFrame* sevenView = nullptr;
    QFrame* eightView = nullptr;
    QFrame* nineView = nullptr;
    QFrame* zeroView = nullptr;
    QFrame* blankView = nullptr;
    QFrame* backView = nullptr;

    // The views in the order above.
    QList<QFrame*> outlets() const;

private:
    void viewDidLoad();
};
