#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The account list: the active account's card with its edit-account / log-out menu, two further account rows,
// an add-account row and a sign-out row. Editing leads to profile editing.
class ManageAccountsVC : public QWidget {
    Q_OBJECT
public:
    explicit ManageAccountsVC(QWidget* parent = nullptr);

    // Opens or closes the menu.
    void editAccAction();
    // Leads to profile editing ("EditAccount"), after the current event.
    void editAction();

    QWidget* editAccLogoutView() const { return m_menu; }
    QPushButton* editAccBtn() const { return m_editAcc; }
    QLabel* txtField1() const { return m_txtField1; }

signals:
    void segueRequested(const QString& identifier);

private:
    QWidget* m_menu = nullptr;
    QPushButton* m_editAcc = nullptr;
    QLabel* m_txtField1 = nullptr;
};
