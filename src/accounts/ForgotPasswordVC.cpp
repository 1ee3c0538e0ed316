/*
 * Builds the reset form and runs a reset in stages: e-mail and attempt limit first, then the
 * administrator password on a worker, then the new password's rules, then the write to the user
 * store. The m_resetting flag and the disabled controls span both asynchronous steps, so every
 * return after the first one has to go through resetDone(). A finished reset tells the delegate,
 * then either closes the window or, when opened from the profile, logs the account out and leads
 * to sign-in.
 */
#include "ForgotPasswordVC.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AccountCard.h"
#include "AccountFlags.h"
#include "AccountValidation.h"
#include "LogInVC.h"
#include "PasswordPair.h"
#include "PasswordStrengthMeter.h"
#include "core/InstallSettings.h"
#include "core/Singleton.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "store/PasswordHash.h"
#include "store/UsersManagedObject.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/DialogLook.h"
#include "ForgotPasswordVCDelegate.h"

namespace {
// Applied to the new password only; the administrator password's field gets no limit here.
constexpr int kPasswordMaxLength = 15;
// Belongs to the process, not to one screen, so closing and reopening the form does not give new
// attempts. A correct administrator password or resetAttempts() sets it back to zero.
int g_wrongAttempts = 0;
} // namespace

const QString ForgotPasswordVC::kAdministratorPasswordHashKey = QStringLiteral("accounts/defaultAdministratorPasswordHash");

void ForgotPasswordVC::resetAttempts()
{
    g_wrongAttempts = 0;
}

ForgotPasswordVC::ForgotPasswordVC(GlobalObjects& globals, QWidget* parent)
    : QWidget(parent)
    , m_globals(globals)
{
    setObjectName(QStringLiteral("ForgotPasswordVC"));
    QVBoxLayout* form = AccountCard::makeForm(this, QStringLiteral("forgotCard"));
    QWidget* card = form->parentWidget();

    m_logo = new QLabel(QStringLiteral("Velmo"), card);
    m_logo->setObjectName(QStringLiteral("logoView"));
    // The member is declared as a plain QWidget, hence the cast; it holds because the object was
    // created as a QLabel just above.
    DialogLook::applyTitle(static_cast<QLabel*>(m_logo));
    form->addWidget(m_logo);
    AccountCard::addTitle(form, tr("Reset your password"));
    m_email = AccountCard::addField(form, QStringLiteral("emailTextField"), tr("E-mail"));
    m_defaultPassword = new PasswordPair(tr("Administrator password"), card);
    m_defaultPassword->plainField()->setObjectName(QStringLiteral("defaultPasswordTextField"));
    m_defaultPassword->secureField()->setObjectName(QStringLiteral("defaultPasswordSecurePasswordtextField"));
    form->addWidget(m_defaultPassword);
    m_newPassword = new PasswordPair(tr("New password"), card);
    m_newPassword->plainField()->setObjectName(QStringLiteral("newPasswordTextField"));
    m_newPassword->secureField()->setObjectName(QStringLiteral("newPasswordSecurePasswordtextField"));
    form->addWidget(m_newPassword);
    m_newPassword->setMaxCharacters(kPasswordMaxLength);
    m_meter = new PasswordStrengthMeter(card);
    form->addWidget(m_meter);

    m_send = new QPushButton(tr("Change password"), card);
    m_send->setObjectName(QStringLiteral("sendResetInstructionsBtn"));
    DialogLook::applyPrimaryButton(m_send);
    form->addWidget(m_send);
    m_backBtn = new QPushButton(card);
    m_backBtn->setObjectName(QStringLiteral("backToLoginView"));
    DialogLook::applySecondaryButton(m_backBtn);
    m_back = new QLabel(m_backBtn);
    m_back->setObjectName(QStringLiteral("backLbl"));
    m_back->hide();
    form->addWidget(m_backBtn);

    // Read while the form is built, so the opener must set the flag before constructing this
    // screen. It is read again when the reset has succeeded.
    if (AccountFlags::isForgotPasswordFromProfile) {
        m_back->setText(tr("Back"));
        m_logo->hide();
    } else {
        m_back->setText(tr("Back to Login"));
    }
    // The hidden label holds the wording and the button copies it once; changing the label later
    // does not change the button.
    m_backBtn->setText(m_back->text());

    connect(m_send, &QPushButton::clicked, this, &ForgotPasswordVC::sendResetInstructionsAction);
    connect(m_backBtn, &QPushButton::clicked, this, &ForgotPasswordVC::BackToLoginAction);
    connect(m_newPassword, &PasswordPair::edited, this, &ForgotPasswordVC::newPasswordEdited);
}

void ForgotPasswordVC::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

bool ForgotPasswordVC::shouldPerformSegue(const QString& identifier) const
{
    return identifier == QLatin1String("LogInPage");
}

bool ForgotPasswordVC::isValidResetEmail(const QString& email)
{
    // The rule the account was created under, or an address accepted at sign-up could never be reset.
    return AccountValidation::isValidEmail(email);
}

void ForgotPasswordVC::clearFields()
{
    m_email->clear();
    m_defaultPassword->clear();
    m_newPassword->clear();
}

void ForgotPasswordVC::newPasswordEdited(QLineEdit* field)
{
    m_meter->show();
    // The length comes from whichever field of the pair was edited, the text from the pair itself.
    m_meter->passwordStrengthStatus(AccountValidation::characterCount(field->text()), m_newPassword->text());
}

void ForgotPasswordVC::sendResetInstructionsAction()
{
    // A second press while a check or a write is pending is dropped.
    if (m_resetting)
        return;
    Alert& alert = Alert::shared();
    m_meter->hide();
    const QString email = m_email->text();
    if (email.isEmpty())
        return alert.showInformation(tr("Please enter email."));
    if (!isValidResetEmail(email))
        return alert.showInformation(tr("Invalid Input"));
    const std::optional<Users> user = UsersManagedObject::shared().fetchUser(email);
    if (!user) {
        clearFields();
        return alert.showInformation(tr("Please enter valid EmailID"));
    }
    // Addresses that differ only in upper and lower case count as the same account. On any other
    // difference the flow still goes on to the administrator password and is refused after it.
    const bool registered = user->email.toLower() == email.toLower();
    if (registered)
        m_usersName = user->name;
    // With a limit of 5, the fifth wrong password raises the count from 4 to 5, and the next press
    // stops here before any hash is computed. The controls are not yet disabled at this point, so
    // no resetDone() is needed.
    if (g_wrongAttempts >= kMaxAdministratorAttempts) {
        VLOG_WARNING(QStringLiteral("Password reset refused: too many wrong administrator passwords"));
        return alert.showInformation(tr("Too many wrong default passwords. Please restart the application and try again."));
    }
    // Argon2id verification compares in constant time, on a worker; an installation without the setting accepts
    // nothing. One check at a time, so the attempt limit holds.
    m_resetting = true;
    Utilize::shared().disableControls(this);
    // A negative result means that no hash matched. The e-mail and the registered flag are
    // captured by value, so the answer is handled with the values as they were when the button was
    // pressed.
    PasswordHash::verifyLater({InstallSettings::shared().string(kAdministratorPasswordHashKey)},
                              m_defaultPassword->text(), this, [this, email, registered](int match) {
                                  administratorPasswordChecked(match >= 0, email, registered);
                              });
}

void ForgotPasswordVC::administratorPasswordChecked(bool matches, const QString& email, bool registered)
{
    Alert& alert = Alert::shared();
    if (!matches) {
        // Counts for unregistered addresses too; only the message differs.
        ++g_wrongAttempts;
        resetDone();
        return alert.showInformation(registered ? tr("Please enter correct default password.")
                                                : tr("Email Not Registered"));
    }
    // Cleared as soon as the administrator password is right, even if the new password is then
    // refused.
    g_wrongAttempts = 0;
    if (!registered) {
        resetDone();
        return alert.showInformation(tr("Email Not Registered"));
    }
    QString password;
    try {
        // A broken rule arrives as an exception; the form keeps its text so that the user can
        // correct it.
        password = AccountValidation::validatePassword(m_newPassword->text());
    } catch (const ValidationError& error) {
        resetDone();
        return alert.showInformation(error.message.isEmpty() ? QStringLiteral("ERROR: sendResetInstructionsAction")
                                                             : error.message);
    }
    // The test for an empty name is needed because every string contains the empty string, which
    // would refuse every password. With the name "Ann", a password holding "ANN" is refused, since
    // case is ignored.
    if (!m_usersName.isEmpty() && password.contains(m_usersName, Qt::CaseInsensitive)) {
        VLOG_DEBUG(QStringLiteral("username exists in password"));
        resetDone();
        return alert.showInformation(tr("Username should not be present in Password."));
    }
    UsersManagedObject::shared().updatePassword(email, m_newPassword->secureField()->text(), this, [this](bool ok) {
        // Comes before the result is looked at, so a failed write also gives the controls back.
        resetDone();
        if (!ok)
            return Alert::shared().showInformation(tr("The password could not be saved. Please try again."));
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                                  tr("Password changed successfully"));
        // If the opener has been destroyed, the pointer is null, the cast gives null and the call
        // is skipped.
        if (auto* d = dynamic_cast<ForgotPasswordVCDelegate*>(m_delegate.data()))
            d->enableViewForgotPassword();
        clearFields();
        // On the profile route the signed-in session ends and the sign-in screen follows; the
        // return keeps the close below for the other route.
        if (AccountFlags::isForgotPasswordFromProfile) {
            auto& shared = m_globals;
            ManagedObjects::shared().logoutSuccessUpdateEntity(shared.emailString, true, shared.defaultSelectedDrive);
            LogInVC::performSegue(this, QStringLiteral("LogIn"));
            return;
        }
        window()->close();
    });
}

void ForgotPasswordVC::resetDone()
{
    m_resetting = false;
    Utilize::shared().enableControls(this);
}

void ForgotPasswordVC::BackToLoginAction()
{
    // The opener is told before the window closes, as after a successful reset.
    if (auto* d = dynamic_cast<ForgotPasswordVCDelegate*>(m_delegate.data()))
        d->enableViewForgotPassword();
    window()->close();
}
