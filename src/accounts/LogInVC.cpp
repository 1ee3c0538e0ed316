/*
 * Runs the sign-in screen and its ways onward: local credentials, Google, Microsoft, a guest
 * session, and sheets for a new account or a forgotten password. A local sign-in goes from
 * shouldPerformSegue() through validation to an asynchronous check, whose answer lands in
 * logInChecked(). The Google and Microsoft routes end in signInEnded() and share
 * performPostSignInSegue() with the guest route. Controls are locked while the local check runs or
 * a sheet is open, and enableViewSignIn() unlocks them. The account's e-mail travels in the shared
 * GlobalObjects, because the field is emptied before the check answers.
 */
#include "LogInVC.h"

#include <QShowEvent>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "AccountCard.h"
#include "AccountFlags.h"
#include "AccountSegue.h"
#include "AccountSignIn.h"
#include "AccountValidation.h"
#include "PasswordPair.h"
#include "core/MainThread.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/TextEnumerations.h"
#include "store/DriveTypeManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "store/Utilize.h"
#include "widgets/Coordinator.h"
#include "widgets/DialogLook.h"
#include "widgets/ViewStyleExtensions.h"
#include "core/DelegateReceiver.h"

namespace {
// A function-local static is built at first use, so a handler can be set however early the call
// comes.
LogInVC::SegueHandler& segueHandler()
{
    static LogInVC::SegueHandler handler;
    return handler;
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

QPushButton* flatButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #3c268c; border: none; background: transparent; }"
                                         " QPushButton:disabled { color: #a0a0a0; }"));
    return button;
}
} // namespace

// Applies to the whole process; setting an empty handler brings back AccountSegue::perform().
void LogInVC::setSegueHandler(SegueHandler handler)
{
    segueHandler() = std::move(handler);
}

// Static and given its starting widget, so other screens can navigate through it too, as
// ForgotPasswordVC does after a reset from the profile.
void LogInVC::performSegue(QWidget* from, const QString& identifier)
{
    if (segueHandler())
        segueHandler()(from, identifier);
    else
        AccountSegue::perform(from, identifier);
}

LogInVC::LogInVC(GlobalObjects& globals, QWidget* parent)
    : QWidget(parent)
    , m_globals(globals)
{
    setObjectName(QStringLiteral("LogInVC"));
    QVBoxLayout* form = AccountCard::makeForm(this, QStringLiteral("logInCard"));
    QWidget* card = form->parentWidget();

    AccountCard::addTitle(form, tr("Sign in to Velmo"));
    m_email = AccountCard::addField(form, QStringLiteral("emailTextField"), tr("E-mail"));

    auto* passwordCaption = new QLabel(tr("Password"), card);
    passwordCaption->setObjectName(QStringLiteral("passwordlbl"));
    DialogLook::applyNote(passwordCaption);
    form->addWidget(passwordCaption);
    m_password = new PasswordPair(tr("Password"), card);
    m_password->plainField()->setObjectName(QStringLiteral("passwordTextField"));
    m_password->secureField()->setObjectName(QStringLiteral("securePasswordTextField"));
    form->addWidget(m_password);

    m_error = new QLabel(card);
    m_error->setObjectName(QStringLiteral("errorLabel"));
    m_error->setTextFormat(Qt::PlainText);
    DialogLook::applyWarning(m_error);
    form->addWidget(m_error);

    auto* row = new QHBoxLayout;
    m_alwaysSkip = new QCheckBox(card);
    m_alwaysSkip->setObjectName(QStringLiteral("alwaySkipForNowIBOutlet"));
    m_forgot = flatButton(tr("Forgot password?"), QStringLiteral("forgotBtn"), card);
    row->addWidget(m_alwaysSkip);
    row->addStretch();
    row->addWidget(m_forgot);
    form->addLayout(row);

    m_logIn = new QPushButton(tr("Sign in"), card);
    m_logIn->setObjectName(QStringLiteral("logInBtn"));
    DialogLook::applyPrimaryButton(m_logIn);
    form->addWidget(m_logIn);

    auto* orLabel = new QLabel(tr("or"), card);
    orLabel->setObjectName(QStringLiteral("orlabel"));
    orLabel->setAlignment(Qt::AlignCenter);
    DialogLook::applyNote(orLabel);
    form->addWidget(orLabel);

    m_google = new QPushButton(tr("Sign in with Google"), card);
    m_google->setObjectName(QStringLiteral("logInWithGoggleBtn"));
    m_microsoft = new QPushButton(tr("Sign in with Microsoft"), card);
    m_microsoft->setObjectName(QStringLiteral("logInWithMicrosoftBtn"));
    m_signup = new QPushButton(tr("Create an account"), card);
    m_signup->setObjectName(QStringLiteral("signupBtn"));
    for (QPushButton* b : {m_google, m_microsoft, m_signup}) {
        DialogLook::applySecondaryButton(b);
        form->addWidget(b);
    }
    m_skip = flatButton(tr("Skip for now"), QStringLiteral("skipForNowBtn"), card);
    form->addWidget(m_skip, 0, Qt::AlignHCenter);


    // A child of the screen outside the card's layout; showNoInternetToast() places it by hand.
    m_toastView = new QWidget(this);
    m_toastView->setObjectName(QStringLiteral("toastView"));
    applyBlackRoundedStyle(m_toastView);
    auto* toastLayout = new QHBoxLayout(m_toastView);
    m_toastMsg = new QLabel(m_toastView);
    m_toastMsg->setObjectName(QStringLiteral("toastMsg"));
    m_toastMsg->setStyleSheet(QStringLiteral("color: white;"));
    toastLayout->addWidget(m_toastMsg);
    m_toastView->hide();

    connect(m_logIn, &QPushButton::clicked, this, [this] { shouldPerformSegue(QStringLiteral("LogIn")); });
    // Return goes through click(), which does nothing on a disabled button, so the keyboard obeys
    // the same lock as the mouse. Both password fields are connected because either may be the one
    // in view.
    connect(m_email, &QLineEdit::returnPressed, m_logIn, &QPushButton::click);
    connect(m_password->secureField(), &QLineEdit::returnPressed, m_logIn, &QPushButton::click);
    connect(m_password->plainField(), &QLineEdit::returnPressed, m_logIn, &QPushButton::click);
    connect(m_signup, &QPushButton::clicked, this, [this] { shouldPerformSegue(QStringLiteral("SignIn")); });
    connect(m_forgot, &QPushButton::clicked, this, &LogInVC::forgotBtnAction);
    connect(m_google, &QPushButton::clicked, this, &LogInVC::logInWithGoogleBtnAction);
    connect(m_microsoft, &QPushButton::clicked, this, &LogInVC::logInWithMicrosoftBtnAction);
    connect(m_skip, &QPushButton::clicked, this, &LogInVC::skipBtnAction);
    connect(m_alwaysSkip, &QCheckBox::clicked, this, &LogInVC::alwaysSkipForNowIBAction);
    // Any edit that begins clears the refusal; mirroring the pair is the pair's own work.
    connect(m_email, &QLineEdit::textEdited, m_error, &QLabel::clear);
    connect(m_password, &PasswordPair::edited, m_error, &QLabel::clear);
    // The signal textEdited comes from typing only, so the clear() calls in
    // checkLocalCredentials() do not trigger this handler.
    connect(m_email, &QLineEdit::textEdited, this, [this] {
        // The plain field may have been emptied by a refused attempt while the masked one kept its text.
        if (!m_password->plainShown())
            m_password->plainField()->setText(m_password->secureField()->text());
    });

    // Set back here so that a reset opened from this screen offers the way back to login and
    // closes its window, instead of logging out a profile.
    AccountFlags::isForgotPasswordFromProfile = false;
    // Run once here as well, so texts and the check box are right before the first show event.
    viewWillAppear();
}

void LogInVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps a refusal message that is still on the screen.
    if (!event->spontaneous())
        viewWillAppear();
}

void LogInVC::viewWillAppear()
{
    m_alwaysSkip->setText(tr("Never ask login again"));
    // The box is connected by clicked, which setChecked() does not emit, so loading the preference
    // does not write it back.
    m_alwaysSkip->setChecked(Preferences::shared().boolForKey(key(PreferenceKeys::kAlwaysSkipForNowIBAction)));
    m_error->clear();
}

bool LogInVC::shouldPerformSegue(const QString& identifier)
{
    if (identifier == QLatin1String("LogIn")) {
        // The credential check answers later, in logInChecked(); a click during it is ignored.
        if (!m_checkingCredentials)
            validateLogIn();
        // False even for good credentials: going on to the home view is left to logInChecked().
        return false;
    }
    if (identifier == QLatin1String("SignIn")) {
        // Stops a second sheet from being opened while one is being presented.
        if (AccountFlags::isPresentingSheet)
            return false;
        Utilize::shared().disableControls(this);
        setFieldsEditable(false);
        // Set before the sheet is made; presentSheet() takes it back if making the sheet fails.
        AccountFlags::isPresentingSheet = true;
        presentSheet(QStringLiteral("SignInVC"));
        return true;
    }
    return true;
}

// Rule violations arrive as exceptions and end the attempt here, so malformed input never reaches
// the credential check and the fields keep their text.
void LogInVC::validateLogIn()
{
    const QString email = m_email->text();
    const QString password = m_password->text();
    try {
        AccountValidation::validateEmail(email);
        AccountValidation::validatePassword(password);
    } catch (const ValidationError& error) {
        AccountValidation::loginErrorMessage(error.message, m_error);
        logInChecked(false);
        return;
    }
    checkLocalCredentials();
}

void LogInVC::checkLocalCredentials()
{
    auto& shared = m_globals;
    // Kept because the e-mail field is cleared below before the answer arrives; logInChecked() and
    // restoreDefaultDrive() work from this copy.
    shared.emailString = m_email->text();
    shared.isFromLoginSignIn = true;
    // Verifying the Argon2id hash takes tens of milliseconds: the screen stays still, not frozen, meanwhile.
    m_checkingCredentials = true;
    Utilize::shared().disableControls(this);
    setFieldsEditable(false);
    ManagedObjects::shared().predicateNamePassword(m_email->text(), m_password->text(), rawValue(DriveName::myDrive),
                                                   this, [this](bool valid) {
                                                       m_checkingCredentials = false;
                                                       // Must come before logInChecked(): on success that
                                                       // method locks the controls again for the change of
                                                       // screen, and unlocking afterwards would undo it.
                                                       enableViewSignIn();
                                                       logInChecked(valid);
                                                   });
    // The texts have already been handed to the check. Only the plain password field is emptied;
    // the handler for e-mail edits refills it from the masked one.
    m_email->clear();
    m_password->plainField()->clear();
}

void LogInVC::logInChecked(bool valid)
{
    if (!valid) {
        m_error->setText(tr("Please enter valid credentials"));
        return;
    }
    Utilize::shared().disableControls(this);
    auto& shared = m_globals;
    shared.isSkipButtonClicked = false;
    // Runs before restoreDefaultDrive(), so it gets the drive that was selected until now, not the
    // one restored for this account. The false is the opposite of what the logout after a password
    // reset passes.
    ManagedObjects::shared().logoutSuccessUpdateEntity(shared.emailString, false, shared.defaultSelectedDrive);
    restoreDefaultDrive();
    // 3 stands for a local account, the kind whose password lives in this installation.
    Preferences::shared().setValue(key(PreferenceKeys::kLoginType), 3);
    Preferences::shared().synchronize();
    performSegue(this, QStringLiteral("HomeView"));
}

// Needs emailString to be set already. An account with no stored default falls back to myDrive,
// and the default and the current selection then start out equal.
void LogInVC::restoreDefaultDrive()
{
    auto& shared = m_globals;
    QString drive = DriveTypeManagedObject::shared().fetchDefaultDrive(shared.emailString);
    if (drive.isEmpty())
        drive = rawValue(DriveName::myDrive);
    shared.defaultSelectedDrive = drive;
    shared.userSelectedDrive = drive;
}

void LogInVC::setFieldsEditable(bool editable)
{
    m_email->setReadOnly(!editable);
    m_password->setEditable(editable);
}

void LogInVC::presentSheet(const QString& type)
{
    QWidget* sheet = Coordinator::shared().make(QStringLiteral("Main"), type);
    if (!sheet) {
        // Without a sheet no closing callback will ever run, so the lock and the flag set by the
        // callers are undone here.
        AccountFlags::isPresentingSheet = false;
        enableViewSignIn();
        return;
    }
    // Lets the sheet call back into this screen, for example through enableViewForgotPassword().
    DelegateReceiver::give(sheet, this);
    // However the sheet goes (its own way back, Escape, the window's close button), this screen is usable again.
    QPointer<LogInVC> self(this);
    Coordinator::presentAsSheet(this, sheet, [self] {
        if (self)
            self->enableViewSignIn();
    });
}

void LogInVC::forgotBtnAction()
{
    // The work is handed to onMain(), and the screen may be gone when it runs; the guarded pointer
    // then reads null.
    QPointer<LogInVC> self(this);
    onMain([self] {
        if (!self)
            return;
        Utilize::shared().disableControls(self);
        self->setFieldsEditable(false);
        self->presentSheet(QStringLiteral("ForgotPasswordVC"));
    });
}

void LogInVC::enableViewSignIn()
{
    Utilize::shared().enableControls(this);
    setFieldsEditable(true);
}

// ForgotPasswordVC calls this just before closing its window; the callback given to
// presentAsSheet() then unlocks the screen as well.
void LogInVC::enableViewForgotPassword()
{
    enableViewSignIn();
}

void LogInVC::logInWithGoogleBtnAction()
{
    QPointer<LogInVC> self(this);
    AccountSignIn::withGoogle(m_globals, this, [self](AccountSignIn::Outcome outcome) {
        // False leaves the second-launch mark alone; the Microsoft route passes true.
        if (self)
            self->signInEnded(outcome, false);
    });
}

void LogInVC::logInWithMicrosoftBtnAction()
{
    QPointer<LogInVC> self(this);
    AccountSignIn::withMicrosoft(m_globals, this, [self](AccountSignIn::Outcome outcome) {
        if (self)
            self->signInEnded(outcome, true);
    });
}

// Any other outcome changes nothing, and the user stays on this screen.
void LogInVC::signInEnded(AccountSignIn::Outcome outcome, bool markSecondLaunch)
{
    if (outcome == AccountSignIn::Outcome::noInternet)
        showNoInternetToast();
    else if (outcome == AccountSignIn::Outcome::signedIn)
        performPostSignInSegue(markSecondLaunch);
}

void LogInVC::showNoInternetToast()
{
    m_toastMsg->setText(tr("Your computer is not connected to the internet."));
    // Sized after the text is set, since the position depends on it: on an 800 by 600 screen, a
    // toast of 300 by 40 lands at x = 250 and y = 520.
    m_toastView->adjustSize();
    m_toastView->move((width() - m_toastView->width()) / 2, height() - m_toastView->height() - 40);
    // Drops the effect of an earlier fade, which would otherwise leave the new toast partly
    // transparent.
    m_toastView->setGraphicsEffect(nullptr);
    m_toastView->show();
    m_toastView->raise();
    // One second at full strength, then one second of fading.
    QTimer::singleShot(1000, this, &LogInVC::closeToastView);
}

void LogInVC::closeToastView()
{
    auto* effect = new QGraphicsOpacityEffect(m_toastView);
    // The view takes ownership of the effect and deletes it when another, or null, is set.
    m_toastView->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", m_toastView);
    fade->setDuration(1000);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, m_toastView, [this] {
        // Hidden before the effect is removed, or the toast could flash back at full opacity.
        m_toastView->hide();
        m_toastView->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LogInVC::skipBtnAction()
{
    VLOG_DEBUG(QStringLiteral("skipBtnAction"));
    Preferences::shared().removeObjectForKey(key(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive));
    Preferences::shared().synchronize();
    // Only the first click gets past this point, and this method never sets the count back, so
    // repeated clicks cannot start several guest sessions. The stored account status above is
    // removed on every click all the same.
    if (m_clickCount != 0)
        return;
    m_globals.isSkipButtonClicked = true;
    Utilize::shared().disableControls(this);
    m_clickCount = 1;
    // The guest session starts before navigation is queued, so the next screen finds it in place.
    m_globals.startGuestSession();
    QPointer<LogInVC> self(this);
    onMain([self] {
        if (self)
            self->performPostSignInSegue(false);
    });
}

void LogInVC::alwaysSkipForNowIBAction()
{
    VLOG_INFO(QStringLiteral("alwaysSkipForNowIBAction"));
    // The signal clicked comes after the box has changed, so this is the new state.
    Preferences::shared().setValue(key(PreferenceKeys::kAlwaysSkipForNowIBAction), m_alwaysSkip->isChecked());
    Preferences::shared().synchronize();
}

void LogInVC::showHideBtnAction()
{
    m_password->toggle();
}

void LogInVC::performPostSignInSegue(bool markSecondLaunch)
{
    Utilize::shared().disableControls(this);
    auto& prefs = Preferences::shared();
    // Read before the mark is written: a first Microsoft sign-in reads false, stores true and
    // still goes to DidEviTour, while the next one goes to HomeView. Google and guest entries do
    // not write the mark, so on their own they keep leading to DidEviTour.
    const bool secondLaunch = prefs.boolForKey(key(PreferenceKeys::kIsSecondLaunch));
    if (!secondLaunch && markSecondLaunch) {
        prefs.setValue(key(PreferenceKeys::kIsSecondLaunch), true);
        prefs.synchronize();
    }
    performSegue(this, secondLaunch ? QStringLiteral("HomeView") : QStringLiteral("DidEviTour"));
}
