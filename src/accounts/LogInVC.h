#pragma once

#include <QWidget>

#include <functional>

#include "AccountSignIn.h"
#include "SignInVCDelegate.h"
#include "ForgotPasswordVCDelegate.h"

class GlobalObjects;
class PasswordPair;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in screen: a local account (e-mail and password against the stored users), Google, Microsoft, or
// continuing as a guest; it opens the account-creation and forgotten-password sheets. Every way in leaves the
// signed-in account in GlobalObjects and "LoginType", then leads to the home window.
class LogInVC : public QWidget, public SignInVCDelegate, public ForgotPasswordVCDelegate {
    Q_OBJECT
public:
    explicit LogInVC(GlobalObjects& globals, QWidget* parent = nullptr);

    // "LogIn" runs the local sign-in and answers whether it succeeded; "SignIn" opens account creation unless
    // another sheet is open. Any other identifier is allowed.
    bool shouldPerformSegue(const QString& identifier);
    void forgotBtnAction();
    void logInWithGoogleBtnAction();
    void logInWithMicrosoftBtnAction();
    void skipBtnAction();
    void alwaysSkipForNowIBAction();
    void showHideBtnAction();
    // Called by the closing sheets.
    void enableViewSignIn() override;
    void enableViewForgotPassword() override;

    QLineEdit* emailTextField() const { return m_email; }
    PasswordPair* passwordPair() const { return m_password; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* toastMsg() const { return m_toastMsg; }
    QCheckBox* alwaySkipForNowIBOutlet() const { return m_alwaysSkip; }
    QPushButton* logInBtn() const { return m_logIn; }
    QPushButton* signupBtn() const { return m_signup; }
    QPushButton* skipForNowBtn() const { return m_skip; }
    QPushButton* forgotBtn() const { return m_forgot; }
    QPushButton* logInWithGoggleBtn() const { return m_google; }
    QPushButton* logInWithMicrosoftBtn() const { return m_microsoft; }

    // Where a finished sign-in leads; by default the home window replaces this screen. Tests watch it.
    using SegueHandler = std::function<void(QWidget* from, const QString& identifier)>;
    static void setSegueHandler(SegueHandler handler);
    static void performSegue(QWidget* from, const QString& identifier);

protected:
    void showEvent(QShowEvent* event) override;

private:
    GlobalObjects& m_globals;
    void viewWillAppear();
    void validateLogIn();
    void checkLocalCredentials();
    void logInChecked(bool valid);
    void restoreDefaultDrive();
    void signInEnded(AccountSignIn::Outcome outcome, bool markSecondLaunch);
    void showNoInternetToast();
    void closeToastView();
    void performPostSignInSegue(bool markSecondLaunch);
    void setFieldsEditable(bool editable);
    void presentSheet(const QString& type);

    QLineEdit* m_email = nullptr;
    PasswordPair* m_password = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_toastView = nullptr;
    QLabel* m_toastMsg = nullptr;
    QCheckBox* m_alwaysSkip = nullptr;
    QPushButton* m_logIn = nullptr;
    QPushButton* m_signup = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_forgot = nullptr;
    QPushButton* m_google = nullptr;
    QPushButton* m_microsoft = nullptr;
    bool m_checkingCredentials = false;
    int m_clickCount = 0;
};
