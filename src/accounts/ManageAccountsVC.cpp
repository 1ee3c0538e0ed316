/*
 * Builds the account list and turns its clicks into sign-ins, sheets and view changes. The
 * constructor makes each row once and wires its buttons; from then on the slots only show or hide
 * the menu, ask for another view, or hand over to AccountSignIn. Both provider sign-ins report
 * back through signInEnded, which decides between an alert, a fresh home window and doing nothing.
 * Account creation runs as a sheet over this view, whose controls stay disabled until
 * enableViewSignIn is called. Callbacks that can outlast the view hold it in a QPointer and do
 * nothing once it has gone.
 */
#include "ManageAccountsVC.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

#include "LogInVC.h"
#include "core/MainThread.h"
#include "core/StylePresets.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/Coordinator.h"
#include "widgets/DialogLook.h"
#include "widgets/ViewStyleExtensions.h"
#include "core/DelegateReceiver.h"

// Widgets enter the layout in the order the row helpers are called, so moving a call moves its row
// on screen.
ManageAccountsVC::ManageAccountsVC(GlobalObjects& globals, QWidget* parent)
    : QWidget(parent)
    , m_globals(globals)
{
    setObjectName(QStringLiteral("ManageAccountsVC"));
    // A plain QWidget subclass paints the background from its style sheet only with this attribute
    // set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ManageAccountsVC { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    auto* title = new QLabel(tr("Accounts"), this);
    DialogLook::applyTitle(title);
    layout->addWidget(title);

    // Makes one framed card with a stretching label, adds it to the page at once and returns both,
    // so the caller can append a button to the card's own layout.
    const auto row = [this, layout](const QString& name, const QString& text) {
        auto* view = new QWidget(this);
        view->setObjectName(name);
        view->setMinimumHeight(48);
        applyLightGreyFramedStyle(view);
        auto* rowLayout = new QHBoxLayout(view);
        auto* label = new QLabel(text, view);
        // The active account's text comes from data, so it is shown literally and not read as rich
        // text.
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(StylePresets::darkVioletColour().name()));
        rowLayout->addWidget(label, 1);
        layout->addWidget(view);
        return std::pair{view, label};
    };
    // The e-mail is read once, here; nothing in this class updates the label if emailString
    // changes later.
    auto [active, activeLabel] = row(QStringLiteral("accActiveView"), m_globals.emailString);
    m_txtField1 = activeLabel;
    m_txtField1->setObjectName(QStringLiteral("txtField1"));
    m_editAcc = new QPushButton(tr("Account options"), active);
    m_editAcc->setObjectName(QStringLiteral("editAccBtn"));
    DialogLook::applySecondaryButton(m_editAcc);
    // The label has stretch 1 and the button none, so the button ends up at the right edge of the
    // card.
    active->layout()->addWidget(m_editAcc);

    // The menu opens right under the active account's card.
    auto* menuSlot = new QVBoxLayout;
    // An empty layout keeps the place, because the menu is built only after the rows below it and
    // is put in here near the end of the constructor.
    layout->addLayout(menuSlot);

    // The further accounts: each row offers its sign-in at its end, as the active card offers its options.
    const auto accountRow = [&row](const QString& name, const QString& text, const QString& buttonName) {
        // The view is used only to append the button; the caller gets the label and the button to
        // keep as members.
        auto [view, label] = row(name, text);
        auto* button = new QPushButton(tr("Sign in"), view);
        button->setObjectName(buttonName);
        button->setCursor(Qt::PointingHandCursor);
        DialogLook::applySecondaryButton(button);
        view->layout()->addWidget(button);
        return std::pair{label, button};
    };
    // std::tie assigns the returned pair to existing members, which a structured binding cannot
    // do.
    std::tie(m_txtField2, m_google) = accountRow(QStringLiteral("accView1"), tr("Google account"),
                                                 QStringLiteral("googleAccountBtn"));
    m_txtField2->setObjectName(QStringLiteral("txtField2"));
    std::tie(m_txtField3, m_microsoft) = accountRow(QStringLiteral("accView2"), tr("Microsoft account"),
                                                    QStringLiteral("microsoftAccountBtn"));
    m_txtField3->setObjectName(QStringLiteral("txtField3"));
    // Add account and sign out read as links.
    const auto linkRow = [this, layout](const QString& name, const QString& text) {
        auto* link = new QPushButton(text, this);
        link->setObjectName(name);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        // %1 is the normal text colour and %2 the hover colour; the disabled grey is needed
        // because the view's controls are disabled while a sheet is open.
        link->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 8px 10px; text-align: left; border: none;"
                                           " background: transparent; } QPushButton:hover { color: %2; }"
                                           " QPushButton:disabled { color: #a0a0a0; }")
                                .arg(StylePresets::brandColour().name(), StylePresets::darkVioletColour().name()));
        layout->addWidget(link, 0, Qt::AlignLeft);
        return link;
    };
    m_addAccount = linkRow(QStringLiteral("addAccView"), tr("Add account"));
    m_signOut = linkRow(QStringLiteral("signoutView"), tr("Sign out"));

    m_menu = new QWidget(this);
    m_menu->setObjectName(QStringLiteral("editAccLogoutView"));
    m_menu->setAttribute(Qt::WA_StyledBackground, true);
    m_menu->setStyleSheet(QStringLiteral("#editAccLogoutView { background: white; border: 1px solid %1; border-radius: 5px; }")
                              .arg(StylePresets::paleBorderColour().name()));
    auto* menuLayout = new QHBoxLayout(m_menu);
    m_edit = new QPushButton(tr("Edit account"), m_menu);
    m_edit->setObjectName(QStringLiteral("editAccView"));
    DialogLook::applyPrimaryButton(m_edit);
    m_logout = new QPushButton(tr("Log out"), m_menu);
    m_logout->setObjectName(QStringLiteral("logoutView"));
    DialogLook::applySecondaryButton(m_logout);
    menuLayout->addWidget(m_edit);
    menuLayout->addWidget(m_logout);
    menuLayout->addStretch();
    menuSlot->addWidget(m_menu);
    // The explicit hide keeps the menu closed when the list itself is shown, until editAccAction
    // opens it.
    m_menu->hide();
    // Takes up the spare height, so the rows stay together at the top.
    layout->addStretch();

    connect(m_editAcc, &QPushButton::clicked, this, &ManageAccountsVC::editAccAction);
    connect(m_edit, &QPushButton::clicked, this, &ManageAccountsVC::editAction);
    // Log out in the menu and the sign-out link share one slot, so a change to signOutAction
    // affects both.
    connect(m_logout, &QPushButton::clicked, this, &ManageAccountsVC::signOutAction);
    connect(m_signOut, &QPushButton::clicked, this, &ManageAccountsVC::signOutAction);
    connect(m_google, &QPushButton::clicked, this, &ManageAccountsVC::googleAccountAction);
    connect(m_microsoft, &QPushButton::clicked, this, &ManageAccountsVC::microsoftAccountAction);
    connect(m_addAccount, &QPushButton::clicked, this, &ManageAccountsVC::addAccountAction);
}

void ManageAccountsVC::editAccAction()
{
    // isHidden tells the menu's own state even while the list is not on screen; isVisible would
    // then be false for an open menu as well.
    m_menu->setHidden(!m_menu->isHidden());
}

void ManageAccountsVC::editAction()
{
    // The signal goes out after the click has been handled, so a listener can replace the list
    // without doing so inside its button's own click. The list may be gone by then, hence the
    // QPointer.
    QPointer<ManageAccountsVC> self(this);
    onMain([self] {
        if (self)
            emit self->segueRequested(QStringLiteral("EditAccount"));
    });
}

void ManageAccountsVC::googleAccountAction()
{
    // The pointer turns null if the list is destroyed before the outcome arrives, and the outcome
    // is then dropped.
    QPointer<ManageAccountsVC> self(this);
    AccountSignIn::withGoogle(m_globals, this, [self](AccountSignIn::Outcome outcome) {
        if (self)
            self->signInEnded(outcome);
    });
}

void ManageAccountsVC::microsoftAccountAction()
{
    QPointer<ManageAccountsVC> self(this);
    AccountSignIn::withMicrosoft(m_globals, this, [self](AccountSignIn::Outcome outcome) {
        if (self)
            self->signInEnded(outcome);
    });
}

// Common end of both provider sign-ins. No connection gives an alert and leaves the list as it is;
// a completed sign-in leads to the home window; any other outcome changes nothing, so the user can
// try again.
void ManageAccountsVC::signInEnded(AccountSignIn::Outcome outcome)
{
    if (outcome == AccountSignIn::Outcome::noInternet) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("No Internet Connection"),
                                  tr("Please check your internet connection"));
        return;
    }
    // The home window starts afresh for the account now signed in, as after the sign-in screen.
    if (outcome == AccountSignIn::Outcome::signedIn)
        LogInVC::performSegue(this, QStringLiteral("HomeView"));
}

// Opens account creation over the list. The controls are disabled only once the sheet exists, so a
// failed make leaves the list usable.
void ManageAccountsVC::addAccountAction()
{
    QWidget* sheet = Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("SignInVC"));
    if (!sheet)
        return;
    Utilize::shared().disableControls(this);
    // Makes this view the sheet's delegate, through which the sheet can call enableViewSignIn
    // itself.
    DelegateReceiver::give(sheet, this);
    // However the sheet goes: its way back, Escape, the window's close button, or on to the new account.
    QPointer<ManageAccountsVC> self(this);
    // The closing callback covers the ways out where the sheet does not call its delegate; without
    // it the list could stay disabled.
    Coordinator::presentAsSheet(this, sheet, [self] {
        if (self)
            self->enableViewSignIn();
    });
}

// Can be reached twice for one sheet, from the sheet as delegate and from the closing callback, so
// it should hold only work that may be repeated.
void ManageAccountsVC::enableViewSignIn()
{
    Utilize::shared().enableControls(this);
}

void ManageAccountsVC::enableViewFromManageAccounts()
{
    show();
}

void ManageAccountsVC::signOutAction()
{
    AccountSignIn::signOut();
}
