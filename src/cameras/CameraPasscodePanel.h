#pragma once

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The passcode panel the camera grid lays over itself when a camera refuses its passcode.
class CameraPasscodePanel : public QFrame {
    Q_OBJECT
public:
    explicit CameraPasscodePanel(QWidget* parent = nullptr);

    QFrame* setPascodeView = this;
    QFrame* enterPasscodeView = nullptr;
    QFrame* enterPasscodeTextView = nullptr;
    QLineEdit* passwordTextField = nullptr;
    QPushButton* passcodeConnectBtn = nullptr;
    QPushButton* passcodeCancelBtn = nullptr;
    QLabel* wrongPasscodeText = nullptr;
    // Shown with the panel, over the disabled grid.
    QLabel* disableControlLabel = nullptr;

    void showOver(QWidget* view);
    void hidePanel();
    // The first view asks for the passcode; after a refusal of a typed one the panel says so, with the tries left.
    void showAsking();
    void showRefused(int triesLeft);
    // The typed passcode, with the field emptied and the panel hidden; an empty entry is refused with an alert.
    std::optional<QString> takeEntry();
    QLabel* promptText = nullptr;
};
