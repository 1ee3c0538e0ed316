#pragma once

#include "PasscodeViewDelegate.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class WiFiCamera;

namespace Ui {
class PasscodeView;
}

// The prompt the live window lays over itself when a camera shown in a tile refuses its passcode: Done sends the
// typed passcode in a new check on the camera's connection, Cancel drops the connection and marks the tile.
class PasscodeView : public QWidget {
    Q_OBJECT
public:
    explicit PasscodeView(QWidget* parent = nullptr);
    ~PasscodeView() override;

    QFrame* setPascodeView = nullptr;
    QFrame* enterPasscodeTextView = nullptr;
    QLabel* passcodeLabel = nullptr;
    QLabel* passcodeContentLable = nullptr;
    QLineEdit* passcodeTextFiled = nullptr;
    QPushButton* cancelButtonIBoutlet = nullptr;
    QPushButton* doneButtonIBOulet = nullptr;

    std::shared_ptr<WiFiCamera> wifiCamera;
    PasscodeViewDelegate* passcodeViewDelegate = nullptr;

    void doneButtonIBAction();
    void cancelButtonIBAction();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyAppearance();

    std::unique_ptr<Ui::PasscodeView> m_ui;
};
