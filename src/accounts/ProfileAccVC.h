#pragma once

#include <QPointer>
#include <QWidget>
#include "core/DelegateReceiver.h"

class GlobalObjects;
class QLabel;
class QPushButton;

// The home window's profile popover: who is signed in, and log out (log in for a guest), help and manage
// accounts. Its delegate (the home window) is told of help and manage accounts by selector.
class ProfileAccVC : public QWidget, public DelegateReceiver {
    Q_OBJECT
public:
    explicit ProfileAccVC(GlobalObjects& globals, QWidget* parent = nullptr);

    void setDelegate(QObject* delegate) override;

    void logoutBtnAction();
    void helpBtnAction();
    void manageAccountsAction();
    // Sets the name line, the log-out label and the initial from "LoginType".
    void viewWillAppear();

    QLabel* profileName() const { return m_profileName; }
    QLabel* logoutLbl() const { return m_logoutLbl; }
    QPushButton* profileBtn() const { return m_profileBtn; }
    QPushButton* logoutBtn() const { return m_logoutBtn; }
    QPushButton* helpBtn() const { return m_helpBtn; }
    QPushButton* manageAccBtn() const { return m_manageAccBtn; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    GlobalObjects& m_globals;
    void closePopover();

    QPointer<QObject> m_delegate;
    QLabel* m_profileName = nullptr;
    QPushButton* m_profileBtn = nullptr;
    QLabel* m_logoutLbl = nullptr;
    QPushButton* m_logoutBtn = nullptr;
    QLabel* m_helpLbl = nullptr;
    QPushButton* m_helpBtn = nullptr;
    QPushButton* m_manageAccBtn = nullptr;
};
