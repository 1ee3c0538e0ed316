#pragma once

#include "GoogleSignIn.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

// The screen shown while a Google sign-in waits for the browser: it says where the user's next step is, opens the
// consent page again (after its tab was closed) and cancels the sign-in. It closes by itself when the sign-in
// ends; closing it any other way (Cancel, Escape, the window's close button) cancels the sign-in, and whoever
// asked for it is told.
class GoogleSignInWaitVC : public QDialog {
    Q_OBJECT
public:
    explicit GoogleSignInWaitVC(GoogleSignIn::Service service, QWidget* parent = nullptr);

    // Shows the screen for service over window, one per service; an open one stays.
    static GoogleSignInWaitVC* showFor(GoogleSignIn::Service service, QWidget* window);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* openAgainButton() const { return m_openAgain; }

    void reject() override;

private:
    GoogleSignIn::Service m_service;
    QLabel* m_title = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_openAgain = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_ended = false;
};
