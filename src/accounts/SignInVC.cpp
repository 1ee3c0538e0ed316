/*
 * Builds the account-creation form, checks what is typed into it and stores the new account. While
 * the user types, messages and error borders are cleared, and when a field ends editing its
 * validator fills them in again. The create button runs validateSignUp() and then, by way of
 * createAccount(), saveUser(), which returns at once. The answer arrives later in a callback,
 * where accountSaved() either leaves the form open for another try or fills the shared globals for
 * the next view. m_saving spans that wait and keeps a second save from starting.
 */
#include "SignInVC.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QVBoxLayout>

#include "AccountCard.h"
#include "AccountFlags.h"
#include "AccountSignIn.h"
#include "AccountValidation.h"
#include "LogInVC.h"
#include "PasswordPair.h"
#include "PasswordStrengthMeter.h"
#include "ValidationInLine.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/TextEnumerations.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "store/UsersManagedObject.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/DialogLook.h"
#include "SignInVCDelegate.h"

namespace {
constexpr int kPasswordMaxLength = 15;

// Makes an empty warning label owned by parent. It wraps, so a long or translated message grows
// downwards instead of widening the card.
QLabel* messageLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    DialogLook::applyWarning(label);
    return label;
}
} // namespace

SignInVC::SignInVC(GlobalObjects& globals, QWidget* parent)
    : QWidget(parent)
    , m_globals(globals)
{
    setObjectName(QStringLiteral("SignInVC"));
    QVBoxLayout* form = AccountCard::makeForm(this, QStringLiteral("signInCard"));
    // The form layout sits on the card, so the widgets below are made as children of the card and
    // not of the sheet itself.
    QWidget* card = form->parentWidget();

    AccountCard::addTitle(form, tr("Create an account"));

    m_name = new QLineEdit(card);
    m_name->setObjectName(QStringLiteral("nameTextField"));
    m_name->setPlaceholderText(tr("Name"));
    m_email = new QLineEdit(card);
    m_email->setObjectName(QStringLiteral("emailTextField"));
    m_email->setPlaceholderText(tr("E-mail"));
    m_password = new PasswordPair(tr("Password"), card);
    m_password->plainField()->setObjectName(QStringLiteral("passwordTextField"));
    m_password->secureField()->setObjectName(QStringLiteral("secureTextField"));
    m_nameLabel = messageLabel(QStringLiteral("namelabel"), card);
    m_emailLabel = messageLabel(QStringLiteral("emailLabel"), card);
    m_passwordLabel = messageLabel(QStringLiteral("passwordLabel"), card);
    m_password->setMaxCharacters(kPasswordMaxLength);
    m_meter = new PasswordStrengthMeter(card);
    // The password is left out here because PasswordPair is a widget of its own around two line
    // edits, not a QLineEdit.
    for (QLineEdit* field : {m_name, m_email})
        DialogLook::applyField(field);
    // The order of these calls is the order on screen: each message label has to follow the field
    // it speaks for.
    form->addWidget(m_name);
    form->addWidget(m_nameLabel);
    form->addWidget(m_email);
    form->addWidget(m_emailLabel);
    form->addWidget(m_password);
    form->addWidget(m_passwordLabel);
    form->addWidget(m_meter);

    auto* terms = new QLabel(tr("By signing up you agree to the Terms of Service and the Privacy Policy."), card);
    terms->setObjectName(QStringLiteral("bySigninguplbl"));
    terms->setWordWrap(true);
    DialogLook::applyNote(terms);
    form->addWidget(terms);
    m_create = new QPushButton(tr("Create account"), card);
    m_create->setObjectName(QStringLiteral("createanAccBtn"));
    DialogLook::applyPrimaryButton(m_create);
    m_login = new QPushButton(tr("Back to sign in"), card);
    m_login->setObjectName(QStringLiteral("loginBtn"));
    DialogLook::applySecondaryButton(m_login);
    form->addWidget(m_create);
    form->addWidget(m_login);

    // The list is read once, when the sheet is built, and validateSignUp() searches this copy. The
    // save can still answer "duplicate", which accountSaved() handles.
    m_users = UsersManagedObject::shared().fetchAllUsers();

    connect(m_create, &QPushButton::clicked, this, &SignInVC::createanAccountBtnAction);
    connect(m_login, &QPushButton::clicked, this, &SignInVC::goToLogin);
    connect(m_password->eyeButton(), &QAbstractButton::clicked, m_passwordLabel, &QLabel::clear);
    // textEdited comes from the user's typing and not from setText(), so filling a field from code
    // leaves its message and border as they are.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        m_nameLabel->clear();
        markError(m_name, false);
    });
    connect(m_email, &QLineEdit::textEdited, this, [this] {
        m_emailLabel->clear();
        markError(m_email, false);
    });
    connect(m_password, &PasswordPair::edited, this, &SignInVC::passwordEdited);
    connect(m_name, &QLineEdit::editingFinished, this, &SignInVC::nameEndedEditing);
    connect(m_email, &QLineEdit::editingFinished, this, &SignInVC::emailEndedEditing);
    // Either of the pair's two line edits can hold the focus, depending on whether the password is
    // shown, so both report the end of editing to the same slot.
    connect(m_password->plainField(), &QLineEdit::editingFinished, this, &SignInVC::passwordEndedEditing);
    connect(m_password->secureField(), &QLineEdit::editingFinished, this, &SignInVC::passwordEndedEditing);
}

SignInVC::~SignInVC()
{
    AccountFlags::isPresentingSheet = false;
}

void SignInVC::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

// The error border is a rule added behind the field's present style sheet, where it wins over an
// earlier border colour of equal weight. Clearing applies the normal field look again. That path
// casts to QLineEdit, so the field passed in must be one.
void SignInVC::markError(QWidget* field, bool error)
{
    if (error)
        field->setStyleSheet(field->styleSheet() + QStringLiteral(" QLineEdit { border-color: rgb(246,126,98); }"));
    else
        DialogLook::applyField(qobject_cast<QLineEdit*>(field));
}

// The meter is shown here because accountSaved() hides it when it empties the form after a
// duplicate.
void SignInVC::passwordEdited(QLineEdit* field)
{
    m_passwordLabel->clear();
    m_meter->show();
    m_meter->passwordStrengthStatus(AccountValidation::characterCount(field->text()), m_password->text());
}

// Runs when the field loses focus or Return is pressed. The validator reports a refusal by
// throwing, so reaching the line after it means the name was accepted.
void SignInVC::nameEndedEditing()
{
    try {
        AccountValidation::validateName(m_name->text());
        m_nameLabel->clear();
    } catch (const ValidationError& error) {
        // The validators' messages are English texts that serve as the translation key, looked up
        // at run time.
        m_nameLabel->setText(tr(error.message.toUtf8().constData()));
        markError(m_name, true);
    }
}

// Unlike the name check, this one gets a plain yes or no, so the message text is chosen here.
void SignInVC::emailEndedEditing()
{
    if (ValidationInLine::shared().validEmail(m_email->text())) {
        m_emailLabel->clear();
        return;
    }
    m_emailLabel->setText(tr("Please enter valid email address"));
    markError(m_email, true);
}

// Checks the pair's current text, whichever of its two fields ended editing. A refusal sets the
// message alone; the pair gets no error border.
void SignInVC::passwordEndedEditing()
{
    VLOG_INFO(QStringLiteral("controlTextDidEndEditing %1")
                  .arg(AccountValidation::characterCount(m_password->secureField()->text())));
    try {
        AccountValidation::validatePassword(m_password->text());
        m_passwordLabel->clear();
        VLOG_DEBUG(QStringLiteral("SUCCESS"));
    } catch (const ValidationError& error) {
        m_passwordLabel->setText(tr(error.message.toUtf8().constData()));
        VLOG_ERROR(QStringLiteral("ERROR") + error.message);
    }
}

void SignInVC::createanAccountBtnAction()
{
    // A click while the account is being saved is ignored.
    if (m_saving || !validateSignUp())
        return;
    createAccount();
}

// Returns true when the input may be saved. The validators run in the order name, e-mail,
// password, and the first one to throw ends the check, so one refusal is shown at a time. The two
// later checks answer with an alert instead of a label.
bool SignInVC::validateSignUp()
{
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kLoginType), 3);
    Preferences::shared().synchronize();
    const QString name = m_name->text();
    const QString email = m_email->text();
    const QString password = m_password->text();
    try {
        AccountValidation::validateName(name);
        AccountValidation::validateEmail(email);
        AccountValidation::validatePassword(password);
    } catch (const ValidationError& error) {
        showValidationMessage(error.message);
        return false;
    }
    // Letter case is ignored: with the name "Ann", the password "xANN123" is refused.
    if (password.contains(name, Qt::CaseInsensitive)) {
        Alert::shared().showInformation(tr("Password contains User name"));
        return false;
    }
    for (const Users& user : m_users) {
        // Addresses that differ only in letter case count as the same account.
        if (user.email.compare(email, Qt::CaseInsensitive) == 0) {
            Alert::shared().showInformation(tr("User already exists"));
            return false;
        }
    }
    return true;
}

// A ValidationError carries its text but not the field it belongs to, so the message is handed to
// the helper of each of the three labels.
void SignInVC::showValidationMessage(const QString& message)
{
    AccountValidation::nameErrorMessage(message, m_nameLabel);
    AccountValidation::emailErrorMessage(message, m_emailLabel);
    AccountValidation::passwordErrorMessage(message, m_passwordLabel);
}

void SignInVC::createAccount()
{
    saveUser(m_name->text(), m_email->text(), m_password->text(), rawValue(DriveName::myDrive));
}

// Starts the save and returns before it is done. The callback copies email and driveType, because
// these references may no longer be valid when it runs.
void SignInVC::saveUser(const QString& name, const QString& email, const QString& password, const QString& driveType)
{
    // Hashing the password takes tens of milliseconds on a worker; the sheet waits with its controls off.
    m_saving = true;
    Utilize::shared().disableControls(this);
    ManagedObjects::shared().entityDescriptionValues(
        name, email, password, driveType, false, this, [this, email, driveType](const QString& answer) {
            // Cleared for every answer, so that the create button works again after a failed save.
            m_saving = false;
            if (!accountSaved(answer, email, driveType)) {
                Utilize::shared().enableControls(this);
                return;
            }
            // On success the controls stay off while the next view opens: "HomeView" when the
            // second-launch preference is set, otherwise "DidEviTour".
            LogInVC::performSegue(this,
                                  Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsSecondLaunch))
                                      ? QStringLiteral("HomeView")
                                      : QStringLiteral("DidEviTour"));
        });
}

// Turns the answer of the save into the next step: true means that the account exists and the
// globals describe it, false that the user stays on the form. An answer other than "duplicate" or
// "Success" counts as a failure.
bool SignInVC::accountSaved(const QString& answer, const QString& email, const QString& driveType)
{
    if (answer == QLatin1String("duplicate")) {
        // The name is kept, so the user has to enter just the e-mail and the password again.
        m_email->clear();
        m_password->clear();
        m_meter->hide();
        m_nameLabel->setText(tr("User with this email already exists"));
        return false;
    }
    if (answer != QLatin1String("Success")) {
        // Nothing was stored, so there is no account to sign in to.
        Alert::shared().showInformation(tr("The account could not be saved. Please try again."));
        return false;
    }
    // The new account starts without the Drive sign-in of the account signed in before.
    AccountSignIn::signOutOfGoogle(m_globals);
    auto& shared = m_globals;
    // Set after the sign-out and before saveUser() opens the next view, so that view finds the new
    // account's e-mail and drive.
    shared.emailString = email;
    shared.defaultSelectedDrive = driveType;
    shared.userSelectedDrive = driveType;
    return true;
}

// Leaves without creating an account. The delegate is held weakly: if it is gone, or does not
// implement SignInVCDelegate, the cast gives null and the window just closes.
void SignInVC::goToLogin()
{
    AccountFlags::isPresentingSheet = false;
    if (auto* d = dynamic_cast<SignInVCDelegate*>(m_delegate.data()))
        d->enableViewSignIn();
    // window() is the top-level widget around this one, so the whole sheet closes and not merely
    // the form inside it.
    window()->close();
}
