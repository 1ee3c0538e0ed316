/*
 * Declares a profile form whose child controls are kept as pointers and handed out by plain
 * getters, while action methods carry out what its buttons ask for. The user record, the login
 * kind and the password-change flag are members, so they last from one action to the next. The
 * opener arrives through setDelegate() and is held weakly.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "store/Users.h"
#include "core/DelegateReceiver.h"

class GlobalObjects;
class InterfaceFlags;
class PasswordPair;
class PasswordStrengthMeter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The signed-in account's profile: name, e-mail (read only), school, classes, subjects; the password change;
// log out and delete. What may be edited follows "LoginType": 3 local, 1 Google, 2 Microsoft, 4 or absent guest.
class EditAccVC : public QWidget, public DelegateReceiver {
    Q_OBJECT
public:
    // A static object with a run-time constructor: initialisers of static objects in other source
    // files must not rely on it being filled yet.
    static const QStringList kSubjects;

    EditAccVC(GlobalObjects& globals, InterfaceFlags& flags, QWidget* parent = nullptr);

    void setDelegate(QObject* delegate) override;

    void saveDataAction();
    void savePwdBtnAction();
    void passwordShowHideAction();
    void checkBoxAction(QCheckBox* box);
    void forgotPasswordAction();
    void logoutBtnAction();
    void deleteProfileAction();
    void backBtnAction();
    // Fills the form and sets what may be edited; runs at every appearance.
    void viewWillAppear();

    QLineEdit* userNameTextField() const { return m_userName; }
    QLineEdit* emailTextField() const { return m_email; }
    QLineEdit* passSecureTextField() const { return m_passDisplay; }
    QLineEdit* schoolNameTextField() const { return m_schoolName; }
    QLineEdit* schoolLocationTextField() const { return m_schoolLocation; }
    QLineEdit* teacherNameTextField() const { return m_teacher; }
    QLineEdit* subjectTextField() const { return m_subject; }
    QCheckBox* subjectBox(const QString& title) const;
    PasswordPair* currentPassword() const { return m_current; }
    PasswordPair* newPassword() const { return m_new; }
    PasswordStrengthMeter* passwordStrengthView() const { return m_meter; }
    QWidget* updatePassHideView() const { return m_passSection; }
    QLabel* passShow() const { return m_passShow; }
    QPushButton* saveBtn() const { return m_save; }
    QPushButton* logoutBtn() const { return m_logout; }
    QPushButton* deleteMyProfileLbl() const { return m_delete; }
    QPushButton* backBtn() const { return m_back; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Both references are bound in the constructor and cannot be changed later, so the two objects
    // must outlive this widget.
    GlobalObjects& m_globals;
    InterfaceFlags& m_flags;
    void fillForm();
    void applyLoginKind();
    static int loginType();
    void checkNewPassword(const QString& stored, const QString& fresh);
    void storeNewPassword(const QString& fresh);
    void passwordWorkDone();

    // Turns null by itself when the opener is destroyed. EditAccVCDelegate is not a QObject, so
    // its methods are reached by a cast from this pointer, which needs a null test.
    QPointer<QObject> m_delegate;
    // Empty until a record is put in; test it before dereferencing. Holding the record by value is
    // why Users.h is included in full, not forward declared.
    std::optional<Users> m_user;
    // Starts at 0, which is none of the login kinds listed above the class.
    int m_appLoginType = 0;
    bool m_isSelectedPass = true;
    bool m_changingPassword = false;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_passDisplay = nullptr;
    QLabel* m_passShow = nullptr;
    QPushButton* m_passShowBtn = nullptr;
    QWidget* m_passSection = nullptr;
    PasswordPair* m_current = nullptr;
    PasswordPair* m_new = nullptr;
    PasswordStrengthMeter* m_meter = nullptr;
    QPushButton* m_savePass = nullptr;
    QPushButton* m_forgotPass = nullptr;
    QLineEdit* m_schoolName = nullptr;
    QLineEdit* m_schoolLocation = nullptr;
    QLineEdit* m_teacher = nullptr;
    QLineEdit* m_subject = nullptr;
    QList<QCheckBox*> m_boxes;
    QPushButton* m_save = nullptr;
    QPushButton* m_logout = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_back = nullptr;
    QLabel* m_version = nullptr;
};
