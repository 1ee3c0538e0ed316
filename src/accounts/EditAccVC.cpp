/*
 * Builds and runs the profile form of the current account: name, e-mail, password, school details
 * and subjects, with buttons to save, log out, delete the profile or go back. The constructor lays
 * the widgets out once; viewWillAppear then loads them from the Users row whose e-mail is in
 * GlobalObjects, locks them to suit the login type, and keeps the row in m_user as the baseline
 * for Save. Login type 3 may rename, change the password and delete; 1 and 2 (Google and
 * Microsoft) may edit the school details; 0 and 4 are guests. A password change is a chain of
 * callbacks from savePwdBtnAction through checkNewPassword to storeNewPassword, and each way out
 * of it has to call passwordWorkDone.
 */
#include "EditAccVC.h"

#include <QShowEvent>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "AccountFlags.h"
#include "AccountValidation.h"
#include "LogInVC.h"
#include "PasswordPair.h"
#include "PasswordStrengthMeter.h"
#include "core/InterfaceFlags.h"
#include "core/MainThread.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "store/DriveProvider.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "store/PasswordHash.h"
#include "store/UsersManagedObject.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/Coordinator.h"
#include "widgets/DialogLook.h"
#include "EditAccVCDelegate.h"

// These titles serve as check box text and as the entries of the stored comma-separated subject
// list. They are not translated, so a stored list matches the boxes in any interface language.
const QStringList EditAccVC::kSubjects{QStringLiteral("English"), QStringLiteral("Math"),    QStringLiteral("French"),
                                       QStringLiteral("Science"), QStringLiteral("History"), QStringLiteral("Computer")};

namespace {
// Shown for a stored password: nothing derived from the password or its length.
const QString kPasswordMask = QStringLiteral("********");

// The parent owns the returned field.
QLineEdit* field(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    DialogLook::applyField(edit);
    return edit;
}
} // namespace

// Reads the preference afresh on each call, unlike m_appLoginType, which keeps the value found
// when the view was built.
int EditAccVC::loginType()
{
    return Preferences::shared().integerForKey(QString::fromLatin1(PreferenceKeys::kLoginType));
}

// Creates and connects every widget before the first fill. m_appLoginType is taken here and later
// decides whether the profile can be deleted, while the other login checks ask loginType() again.
EditAccVC::EditAccVC(GlobalObjects& globals, InterfaceFlags& flags, QWidget* parent)
    : QWidget(parent)
    , m_globals(globals)
    , m_flags(flags)
    , m_appLoginType(loginType())
{
    setObjectName(QStringLiteral("EditAccVC"));
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#EditAccVC, #editAccForm { background: white; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollView"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* formHost = new QWidget;
    formHost->setObjectName(QStringLiteral("editAccForm"));
    // The scroll area takes ownership of the form host here, which is why it was made without a
    // parent.
    scroll->setWidget(formHost);
    auto* form = new QVBoxLayout(formHost);
    form->setContentsMargins(32, 24, 32, 24);
    form->setSpacing(8);

    auto* top = new QHBoxLayout;
    m_back = new QPushButton(tr("Back"), formHost);
    m_back->setObjectName(QStringLiteral("backBtn"));
    DialogLook::applySecondaryButton(m_back);
    auto* title = new QLabel(tr("Profile"), formHost);
    DialogLook::applyTitle(title);
    top->addWidget(m_back);
    top->addWidget(title, 1);
    form->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    int row = 0;
    // Captures row by reference, so each call moves the shared counter on; the password section
    // and the subject boxes step the same counter by hand and sit in column 1 without a caption.
    const auto addRow = [&](const QString& caption, QWidget* widget) {
        auto* label = new QLabel(caption, formHost);
        DialogLook::applyCaption(label);
        grid->addWidget(label, row, 0);
        grid->addWidget(widget, row, 1);
        ++row;
    };
    m_userName = field(QStringLiteral("userNameTextField"), formHost);
    m_email = field(QStringLiteral("emailTextField"), formHost);
    m_email->setReadOnly(true);
    auto* passRow = new QWidget(formHost);
    auto* passLayout = new QHBoxLayout(passRow);
    passLayout->setContentsMargins(0, 0, 0, 0);
    m_passDisplay = field(QStringLiteral("passSecureTextField"), passRow);
    m_passDisplay->setEchoMode(QLineEdit::Password);
    m_passDisplay->setReadOnly(true);
    m_passShowBtn = new QPushButton(passRow);
    m_passShowBtn->setObjectName(QStringLiteral("passShowBtn"));
    m_passShowBtn->setFlat(true);
    m_passShowBtn->setCursor(Qt::PointingHandCursor);
    m_passShowBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    auto* passShowLayout = new QHBoxLayout(m_passShowBtn);
    passShowLayout->setContentsMargins(4, 0, 4, 0);
    m_passShow = new QLabel(tr("Show"), m_passShowBtn);
    m_passShow->setObjectName(QStringLiteral("passShow"));
    m_passShow->setStyleSheet(QStringLiteral("color: #3c268c;"));
    passShowLayout->addWidget(m_passShow);
    m_passShowBtn->setMinimumWidth(60);
    passLayout->addWidget(m_passDisplay, 1);
    passLayout->addWidget(m_passShowBtn);
    addRow(tr("User name"), m_userName);
    addRow(tr("E-mail"), m_email);
    addRow(tr("Password"), passRow);

    m_passSection = new QWidget(formHost);
    m_passSection->setObjectName(QStringLiteral("updatePassHideView"));
    auto* section = new QVBoxLayout(m_passSection);
    section->setContentsMargins(0, 0, 0, 0);
    m_current = new PasswordPair(tr("Current password"), m_passSection);
    m_current->secureField()->setObjectName(QStringLiteral("confirmPassSecureTextField"));
    m_current->plainField()->setObjectName(QStringLiteral("confirmPassTextField"));
    m_new = new PasswordPair(tr("New password"), m_passSection);
    m_new->secureField()->setObjectName(QStringLiteral("newPassSecureTextField"));
    m_new->plainField()->setObjectName(QStringLiteral("newPassTextField"));
    m_meter = new PasswordStrengthMeter(m_passSection);
    auto* passButtons = new QHBoxLayout;
    m_savePass = new QPushButton(tr("Save password"), m_passSection);
    m_savePass->setObjectName(QStringLiteral("savePassBtn"));
    DialogLook::applyPrimaryButton(m_savePass);
    m_forgotPass = new QPushButton(tr("Forgot password?"), m_passSection);
    m_forgotPass->setObjectName(QStringLiteral("forgotPassBtn"));
    DialogLook::applySecondaryButton(m_forgotPass);
    passButtons->addWidget(m_savePass);
    passButtons->addWidget(m_forgotPass);
    passButtons->addStretch();
    section->addWidget(m_current);
    section->addWidget(m_new);
    section->addWidget(m_meter);
    section->addLayout(passButtons);
    // Stays folded until passwordShowHideAction opens it.
    m_passSection->hide();
    grid->addWidget(m_passSection, row++, 1);

    m_schoolName = field(QStringLiteral("schoolNameTextField"), formHost);
    m_schoolLocation = field(QStringLiteral("schoolLocationTextField"), formHost);
    m_teacher = field(QStringLiteral("teacherNameTextField"), formHost);
    m_subject = field(QStringLiteral("subjectTextField"), formHost);
    addRow(tr("School name"), m_schoolName);
    addRow(tr("School location"), m_schoolLocation);
    addRow(tr("Teacher of"), m_teacher);
    addRow(tr("Subjects"), m_subject);
    auto* boxes = new QWidget(formHost);
    boxes->setObjectName(QStringLiteral("subjectScrollView"));
    auto* boxLayout = new QHBoxLayout(boxes);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    for (const QString& subject : kSubjects) {
        auto* box = new QCheckBox(subject, boxes);
        box->setObjectName(subject.toLower() + QStringLiteral("Check"));
        boxLayout->addWidget(box);
        m_boxes.append(box);
        // Uses clicked rather than toggled: setChecked in fillForm emits no clicked, so ticking
        // boxes from the stored list does not append the same subjects to the text again.
        connect(box, &QCheckBox::clicked, this, [this, box] { checkBoxAction(box); });
    }
    boxLayout->addStretch();
    grid->addWidget(boxes, row++, 1);
    grid->setColumnStretch(1, 1);
    form->addLayout(grid);

    auto* actions = new QHBoxLayout;
    m_save = new QPushButton(tr("Save"), formHost);
    m_save->setObjectName(QStringLiteral("saveBtn"));
    DialogLook::applyPrimaryButton(m_save);
    m_logout = new QPushButton(tr("Logout"), formHost);
    m_logout->setObjectName(QStringLiteral("logoutBtn"));
    DialogLook::applySecondaryButton(m_logout);
    m_delete = new QPushButton(tr("Delete my profile"), formHost);
    m_delete->setObjectName(QStringLiteral("deleteMyProfileLbl"));
    DialogLook::applyDestructiveButton(m_delete);
    actions->addWidget(m_save);
    actions->addWidget(m_logout);
    actions->addStretch();
    actions->addWidget(m_delete);
    form->addLayout(actions);
    m_version = new QLabel(formHost);
    m_version->setObjectName(QStringLiteral("versionTextfield"));
    DialogLook::applyNote(m_version);
    const QString version = QCoreApplication::applicationVersion();
    // The version compiled into the build stands in when the application object has none set.
    m_version->setText(tr("Version ") + (version.isEmpty() ? QStringLiteral(VELMO_VERSION) : version));
    form->addWidget(m_version);
    form->addStretch();

    // Evaluated once, at construction; a later change of isHomeShown does not bring the button
    // back or hide it.
    m_back->setHidden(m_flags.isHomeShown);
    m_delete->setHidden(m_appLoginType != 3);

    connect(m_back, &QPushButton::clicked, this, &EditAccVC::backBtnAction);
    connect(m_save, &QPushButton::clicked, this, &EditAccVC::saveDataAction);
    connect(m_savePass, &QPushButton::clicked, this, &EditAccVC::savePwdBtnAction);
    connect(m_forgotPass, &QPushButton::clicked, this, &EditAccVC::forgotPasswordAction);
    connect(m_passShowBtn, &QPushButton::clicked, this, &EditAccVC::passwordShowHideAction);
    connect(m_logout, &QPushButton::clicked, this, &EditAccVC::logoutBtnAction);
    connect(m_delete, &QPushButton::clicked, this, &EditAccVC::deleteProfileAction);
    // The meter is hidden by viewWillAppear and by each press of Save password, and comes back
    // with the next edit. The length is counted in user-perceived characters, the same measure
    // validatePassword uses for its minimum of 6.
    connect(m_new, &PasswordPair::edited, this, [this](QLineEdit* edited) {
        m_meter->show();
        m_meter->passwordStrengthStatus(AccountValidation::characterCount(edited->text()), m_new->text());
    });
    // Has to come last, since it writes to the widgets created above.
    viewWillAppear();
}

void EditAccVC::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

// Exact, case-sensitive match on the box title. Gives nullptr for a subject without a box, such as
// one typed by hand, so callers must check.
QCheckBox* EditAccVC::subjectBox(const QString& title) const
{
    for (QCheckBox* box : m_boxes)
        if (box->text() == title)
            return box;
    return nullptr;
}

void EditAccVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Refilling then would overwrite edits the user has not saved yet.
    if (!event->spontaneous())
        viewWillAppear();
}

// The order matters: applyLoginKind overrides some of what fillForm wrote, and the fetch uses the
// e-mail that fillForm put in the field. m_user is what saveDataAction compares the form with.
void EditAccVC::viewWillAppear()
{
    m_meter->hide();
    fillForm();
    applyLoginKind();
    m_user = UsersManagedObject::shared().fetchUser(m_email->text());
}

// Without a stored row the default Users leaves the details blank, and the e-mail shown is the one
// from GlobalObjects.
void EditAccVC::fillForm()
{
    const std::optional<Users> row = UsersManagedObject::shared().fetchUser(m_globals.emailString);
    const Users user = row.value_or(Users{});
    m_userName->setText(user.email == tr("Guest") ? tr("Username") : user.name);
    m_email->setText(row ? user.email : m_globals.emailString);
    m_schoolLocation->setText(user.schoolLocation);
    m_schoolName->setText(user.schoolName);
    m_teacher->setText(user.teacherof);
    m_subject->setText(user.subject);
    // The mask only tells that a password exists; an empty field means none is stored.
    m_passDisplay->setText(user.password.isEmpty() ? QString() : kPasswordMask);
    // "Math,Science" ticks those two boxes. An empty subject splits into one empty part, for which
    // subjectBox finds nothing.
    for (const QString& part : user.subject.split(QLatin1Char(',')))
        if (QCheckBox* box = subjectBox(part))
            box->setChecked(true);
}

// Sets what the account may edit, from the current login type. It must run after fillForm, because
// for a guest it clears the password mask and replaces the name, and after anything that enables
// the controls as a whole.
void EditAccVC::applyLoginKind()
{
    const int kind = loginType();
    const bool guest = kind == 0 || kind == 4;
    // A login type outside 0 to 4 leaves the form as it is.
    if (kind != 3 && kind != 1 && kind != 2 && !guest)
        return;
    // The name can be edited for type 3 alone; types 1 and 2 still get the school fields, the
    // boxes and Save.
    m_userName->setReadOnly(kind != 3);
    for (QLineEdit* edit : {m_schoolName, m_schoolLocation, m_teacher, m_subject})
        edit->setReadOnly(guest);
    for (QCheckBox* box : m_boxes)
        box->setEnabled(!guest);
    m_save->setEnabled(!guest);
    if (guest) {
        m_passDisplay->clear();
        m_userName->setText(tr("Username"));
    }
    // Just the caption changes: a guest's "Login" runs logoutBtnAction too, which leads to the
    // login screen.
    m_logout->setText(guest ? tr("Login") : tr("Logout"));
}

// Folds or unfolds the password change section, for login type 3; for the others it makes sure the
// section is hidden and leaves the flag alone.
void EditAccVC::passwordShowHideAction()
{
    if (loginType() != 3) {
        m_passSection->hide();
        return;
    }
    // True means folded: the section is hidden and the label offers "Show". False means open, with
    // "Hide".
    m_isSelectedPass = !m_isSelectedPass;
    m_passSection->setVisible(!m_isSelectedPass);
    m_passShow->setText(m_isSelectedPass ? tr("Show") : tr("Hide"));
}

// Keeps the comma-separated text in step with the boxes. The box has already changed state when
// clicked arrives, so isChecked gives the new state.
void EditAccVC::checkBoxAction(QCheckBox* box)
{
    const QString title = box->text();
    QString text = m_subject->text();
    if (box->isChecked()) {
        // The first subject goes in without a comma, so the list never starts with one: "" becomes
        // "Math", then "Math,French".
        text = text.isEmpty() ? title : text + QLatin1Char(',') + title;
    } else if (!text.isEmpty()) {
        // Three cases when a box is cleared. A text without a comma is a single entry and is
        // emptied. A later entry goes with the comma before it: "Math,French,Science" without
        // French gives "Math,Science". The first entry has no comma before it, so it goes with the
        // one after: without Math the result is "French,Science".
        if (!text.contains(QLatin1Char(',')))
            text.clear();
        else if (text.contains(QLatin1Char(',') + title))
            text.remove(QLatin1Char(',') + title);
        else
            text.remove(title + QLatin1Char(','));
    }
    m_subject->setText(text);
}

// Writes the form to the store if it differs from m_user. The e-mail field is read-only and is not
// part of the comparison.
void EditAccVC::saveDataAction()
{
    const QVariantMap info{{QStringLiteral("email"), m_email->text()},
                           {QStringLiteral("schoolName"), m_schoolName->text()},
                           {QStringLiteral("schoolLocation"), m_schoolLocation->text()},
                           {QStringLiteral("subject"), m_subject->text()},
                           {QStringLiteral("teacherof"), m_teacher->text()},
                           {QStringLiteral("userName"), m_userName->text()}};
    // With no stored row there is nothing to compare with, so the form counts as changed and goes
    // to the store.
    const bool changed = !m_user || m_userName->text() != m_user->name || m_teacher->text() != m_user->teacherof ||
                         m_schoolName->text() != m_user->schoolName ||
                         m_schoolLocation->text() != m_user->schoolLocation || m_subject->text() != m_user->subject;
    if (!changed) {
        Alert::shared().showInformation(tr("No changes are done to update"));
        return;
    }
    if (!UsersManagedObject::shared().existingUsersData(info)) {
        Alert::shared().showInformation(tr("Could not save the changes. Please try again."));
        return;
    }
    // Refreshes the baseline, so pressing Save again without an edit reports that nothing changed.
    m_user = UsersManagedObject::shared().fetchUser(m_email->text());
    // A success carries the information icon, not the warning of the refusals around it.
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                              tr("Successfully updated User Information"));
}

// First step of a password change: the current password must match the stored one. The texts are
// read here and handed along the chain, so all steps work on what was entered at the moment of the
// click.
void EditAccVC::savePwdBtnAction()
{
    // One change at a time: a second press while a check is running is ignored.
    if (m_changingPassword)
        return;
    m_meter->hide();
    const std::optional<Users> row = UsersManagedObject::shared().fetchUser(m_globals.emailString);
    const QString stored = row ? row->password : QString();
    const QString current = m_current->text();
    const QString fresh = m_new->text();
    // Each Argon2id check takes tens of milliseconds on a worker; the form waits with its controls off.
    m_changingPassword = true;
    Utilize::shared().disableControls(this);
    PasswordHash::verifyLater({stored}, current, this, [this, stored, fresh](int match) {
        // A negative match means the entered password fits none of the stored values given, here
        // just one.
        if (match < 0) {
            passwordWorkDone();
            return Alert::shared().showInformation(tr("Current password is wrong"));
        }
        checkNewPassword(stored, fresh);
    });
}

// Second step: refuses a new password that equals the stored one, breaks the password rules or
// contains the user name. The comparison goes through verifyLater because what is stored is a
// hash, not text that could be compared directly.
void EditAccVC::checkNewPassword(const QString& stored, const QString& fresh)
{
    PasswordHash::verifyLater({stored}, fresh, this, [this, fresh](int match) {
        Alert& alert = Alert::shared();
        if (match >= 0) {
            passwordWorkDone();
            return alert.showInformation(tr("Current password and New Password are same"));
        }
        QString name;
        try {
            // The name is taken as it stands in the field. validateName throws for a blank one,
            // which also matters below: every string contains the empty string, so an empty name
            // would make each password look like it holds the name.
            name = AccountValidation::validateName(m_userName->text());
            AccountValidation::validatePassword(fresh);
        } catch (const ValidationError& error) {
            passwordWorkDone();
            return alert.showInformation(error.message);
        }
        // Case is ignored: with the name "Sky", the password "Bluesky7!" meets the password rules
        // but is refused here.
        if (fresh.contains(name, Qt::CaseInsensitive)) {
            passwordWorkDone();
            return alert.showInformation(tr("Password contains User name"));
        }
        storeNewPassword(fresh);
    });
}

// Last step. The form is released before the result is looked at, so success and failure both
// leave it usable; the entered passwords are cleared on success alone, which lets the user try
// again after a failure.
void EditAccVC::storeNewPassword(const QString& fresh)
{
    UsersManagedObject::shared().updatePassword(m_globals.emailString, fresh, this, [this](bool ok) {
        passwordWorkDone();
        if (!ok)
            return Alert::shared().showInformation(tr("The password could not be saved. Please try again."));
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, QString(),
                                  tr("Password changed successfully"));
        m_new->clear();
        m_current->clear();
    });
}

// The common end of a password change. If a branch skipped it, m_changingPassword would stay true,
// later presses of Save password would be ignored and the controls would stay off.
void EditAccVC::passwordWorkDone()
{
    m_changingPassword = false;
    Utilize::shared().enableControls(this);
    // Follows enableControls so that the login type has the last word on the subject boxes and the
    // Save button.
    applyLoginKind();
}

void EditAccVC::forgotPasswordAction()
{
    AccountFlags::isForgotPasswordFromProfile = true;
    // The sheet opens from a posted call, and the view may be gone by then; the guarded pointer
    // turns that into a no-op.
    QPointer<EditAccVC> self(this);
    onMain([self] {
        if (!self)
            return;
        if (QWidget* sheet = Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("ForgotPasswordVC")))
            Coordinator::presentAsSheet(self, sheet);
    });
}

// Ends the session and shows the login screen. The steps share m_globals, so their order counts:
// emailString and selectedDrive are still read after the segue, and resetSession comes after the
// last of those reads.
void EditAccVC::logoutBtnAction()
{
    auto& shared = m_globals;
    shared.userSelectedDrive.clear();
    shared.isLogedInFromLocal = false;
    shared.isSkipButtonClicked = false;
    shared.dataProvider().signOut();
    LogInVC::performSegue(this, QStringLiteral("LogIn"));
    shared.uploadDriveDataSource.clear();
    VLOG_INFO(QStringLiteral("DRIVE NAME ") + shared.selectedDrive);
    VLOG_INFO(QStringLiteral("Email NAME ") + shared.emailString);
    // userSelectedDrive was cleared at the top, so the store is given an empty drive.
    ManagedObjects::shared().logoutSuccessUpdateEntity(shared.emailString, true, shared.userSelectedDrive);
    const int kind = loginType();
    const QString key = QString::fromLatin1(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive);
    // For Google and Microsoft logins the remembered last account, a map with account name and
    // default drive, is dropped as well. The type check skips the removal when no such map is
    // stored.
    if ((kind == 1 || kind == 2) && Preferences::shared().objectForKey(key).typeId() == QMetaType::QVariantMap) {
        Preferences::shared().removeObjectForKey(key);
        Preferences::shared().synchronize();
    }
    shared.resetSession();
    Utilize::shared().enableControls(this);
}

// Deletes the stored user after a confirmation. The answer arrives in a callback, so the view is
// held through a guarded pointer, and the login type kept from construction is checked again
// before anything is deleted.
void EditAccVC::deleteProfileAction()
{
    QPointer<EditAccVC> self(this);
    Alert::shared().showCancelWarning(tr("Are you sure you want to delete the profile"), [self](bool ok) {
        if (!ok || !self || self->m_appLoginType != 3)
            return;
        const QString email = self->m_globals.emailString;
        UsersManagedObject::shared().deleteUser(email);
        // The store does not answer; a profile still there was not deleted, and the user stays on it.
        if (UsersManagedObject::shared().fetchUser(email))
            return Alert::shared().showInformation(tr("The profile could not be deleted. Please try again."));
        // Reached once the row can no longer be found.
        LogInVC::performSegue(self, QStringLiteral("LogIn"));
    });
}

void EditAccVC::backBtnAction()
{
    // The delegate is held as a plain object; one that is null or does not implement
    // EditAccVCDelegate is passed over, and the view still goes away.
    if (auto* d = dynamic_cast<EditAccVCDelegate*>(m_delegate.data()))
        d->enableViewFromManageAccounts();
    // Embedded in another window, the view just hides; as a window of its own it closes.
    if (window() != this)
        hide();
    else
        close();
}
