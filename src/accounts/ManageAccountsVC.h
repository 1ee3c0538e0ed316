#pragma once

#include <QWidget>

#include "AccountSignIn.h"
#include "SignInVCDelegate.h"
#include "EditAccVCDelegate.h"

class GlobalObjects;
class QLabel;
class QPushButton;

// The account list: the active account's card with its edit-account / log-out menu, two further account rows,
// an add-account row and a sign-out row, all fixed texts. Editing leads to profile editing. The Google and
// Microsoft rows sign in with that account and the home window starts afresh for it; the add-account row opens
// account creation as a sheet; signing out asks the home window, as the profile popover does ("LogoutPressed").
class ManageAccountsVC : public QWidget, public SignInVCDelegate, public EditAccVCDelegate {
    Q_OBJECT
public:
    explicit ManageAccountsVC(GlobalObjects& globals, QWidget* parent = nullptr);

    // Opens or closes the menu.
    void editAccAction();
    // Leads to profile editing ("EditAccount"), after the current event.
    void editAction();
    void googleAccountAction();
    void microsoftAccountAction();
    void addAccountAction();
    void signOutAction();
    // Called by the account-creation sheet when the user goes back.
    void enableViewSignIn() override;
    // Called by profile editing, shown in the list's place, when the user goes back: the list shows again.
    void enableViewFromManageAccounts() override;

    QWidget* editAccLogoutView() const { return m_menu; }
    QPushButton* editAccBtn() const { return m_editAcc; }
    QPushButton* editBtn() const { return m_edit; }
    QPushButton* logoutBtn() const { return m_logout; }
    QPushButton* googleAccountBtn() const { return m_google; }
    QPushButton* microsoftAccountBtn() const { return m_microsoft; }
    QPushButton* addAccountBtn() const { return m_addAccount; }
    QPushButton* signOutBtn() const { return m_signOut; }
    QLabel* txtField1() const { return m_txtField1; }
    QLabel* txtField2() const { return m_txtField2; }
    QLabel* txtField3() const { return m_txtField3; }

signals:
    void segueRequested(const QString& identifier);

private:
    GlobalObjects& m_globals;
    void signInEnded(AccountSignIn::Outcome outcome);

    QWidget* m_menu = nullptr;
    QPushButton* m_editAcc = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_logout = nullptr;
    QPushButton* m_google = nullptr;
    QPushButton* m_microsoft = nullptr;
    QPushButton* m_addAccount = nullptr;
    QPushButton* m_signOut = nullptr;
    QLabel* m_txtField1 = nullptr;
    QLabel* m_txtField2 = nullptr;
    QLabel* m_txtField3 = nullptr;
};
