#pragma once

#include <QPointer>
#include <QWidget>
#include "core/DelegateReceiver.h"

class GlobalObjects;
class PasswordPair;
class PasswordStrengthMeter;
class QLabel;
class QLineEdit;
class QPushButton;

// Replaces the password of a local account without the old one: the account's e-mail, the installation's
// administrator password and a new password. Opened from the sign-in screen (its delegate) or from profile
// editing (AccountFlags::isForgotPasswordFromProfile), after which the account signs in again.
class ForgotPasswordVC : public QWidget, public DelegateReceiver {
    Q_OBJECT
public:
    // The installation setting holding the administrator password's Argon2id hash; the password itself is
    // never stored.
    static const QString kAdministratorPasswordHashKey;
    // Wrong administrator passwords accepted in one run before resets are refused.
    static constexpr int kMaxAdministratorAttempts = 5;
    static void resetAttempts();

    explicit ForgotPasswordVC(GlobalObjects& globals, QWidget* parent = nullptr);

    void setDelegate(QObject* delegate) override;
    bool shouldPerformSegue(const QString& identifier) const;

    void sendResetInstructionsAction();
    void BackToLoginAction();

    QLineEdit* emailTextField() const { return m_email; }
    PasswordPair* defaultPassword() const { return m_defaultPassword; }
    PasswordPair* newPassword() const { return m_newPassword; }
    PasswordStrengthMeter* passwordStrengthView() const { return m_meter; }
    QLabel* backLbl() const { return m_back; }
    QPushButton* sendResetInstructionsBtn() const { return m_send; }

private:
    GlobalObjects& m_globals;
    static bool isValidResetEmail(const QString& email);
    void administratorPasswordChecked(bool matches, const QString& email, bool registered);
    void resetDone();
    void clearFields();
    void newPasswordEdited(QLineEdit* field);

    QPointer<QObject> m_delegate;
    QString m_usersName;
    bool m_resetting = false;
    QWidget* m_logo = nullptr;
    QLineEdit* m_email = nullptr;
    PasswordPair* m_defaultPassword = nullptr;
    PasswordPair* m_newPassword = nullptr;
    PasswordStrengthMeter* m_meter = nullptr;
    QLabel* m_back = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_backBtn = nullptr;
};
