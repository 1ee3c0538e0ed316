#pragma once

#include <QPointer>
#include <QWidget>

#include "store/Users.h"
#include "core/DelegateReceiver.h"

class GlobalObjects;
class PasswordPair;
class PasswordStrengthMeter;
class QLabel;
class QLineEdit;
class QPushButton;

// The account-creation sheet over the sign-in screen: name, e-mail and password with a live strength meter.
// A created account is signed in at once and the application goes on to the home window.
class SignInVC : public QWidget, public DelegateReceiver {
    Q_OBJECT
public:
    explicit SignInVC(GlobalObjects& globals, QWidget* parent = nullptr);
    // However the sheet went (back, Escape, the window's close button, on to the home window with a new
    // account), another sheet may open over the sign-in screen.
    ~SignInVC() override;

    // The sign-in screen; told enableViewSignIn() when the user goes back.
    void setDelegate(QObject* delegate) override;

    void createanAccountBtnAction();
    void goToLogin();
    void showPasswordBtnAction();

    QLineEdit* nameTextField() const { return m_name; }
    QLineEdit* emailTextField() const { return m_email; }
    PasswordPair* passwordPair() const { return m_password; }
    QLabel* namelabel() const { return m_nameLabel; }
    QLabel* emailLabel() const { return m_emailLabel; }
    QLabel* passwordLabel() const { return m_passwordLabel; }
    PasswordStrengthMeter* passwordStrengthView() const { return m_meter; }
    QPushButton* createanAccBtn() const { return m_create; }
    QPushButton* loginBtn() const { return m_login; }

private:
    GlobalObjects& m_globals;
    bool validateSignUp();
    void createAccount();
    void saveUser(const QString& name, const QString& email, const QString& password, const QString& driveType);
    bool accountSaved(const QString& answer, const QString& email, const QString& driveType);
    void showValidationMessage(const QString& message);
    void passwordEdited(QLineEdit* field);
    void nameEndedEditing();
    void emailEndedEditing();
    void passwordEndedEditing();
    static void markError(QWidget* field, bool error);

    QPointer<QObject> m_delegate;
    QList<Users> m_users;
    bool m_saving = false;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_email = nullptr;
    PasswordPair* m_password = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_emailLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    PasswordStrengthMeter* m_meter = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_login = nullptr;
};
