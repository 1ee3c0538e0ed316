#include "ManageAccountsVC.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/StylePresets.h"
#include "store/GlobalObjects.h"
#include "widgets/DialogLook.h"
#include "widgets/ViewStyleExtensions.h"

ManageAccountsVC::ManageAccountsVC(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ManageAccountsVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ManageAccountsVC { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    auto* title = new QLabel(tr("Accounts"), this);
    DialogLook::applyTitle(title);
    layout->addWidget(title);

    const auto row = [this, layout](const QString& name, const QString& text) {
        auto* view = new QWidget(this);
        view->setObjectName(name);
        view->setMinimumHeight(48);
        applyLightGreyFramedStyle(view);
        auto* rowLayout = new QHBoxLayout(view);
        auto* label = new QLabel(text, view);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(StylePresets::darkVioletColour().name()));
        rowLayout->addWidget(label, 1);
        layout->addWidget(view);
        return std::pair{view, label};
    };
    auto [active, activeLabel] = row(QStringLiteral("accActiveView"), GlobalObjects::shared().emailString);
    m_txtField1 = activeLabel;
    m_txtField1->setObjectName(QStringLiteral("txtField1"));
    m_editAcc = new QPushButton(tr("Account options"), active);
    m_editAcc->setObjectName(QStringLiteral("editAccBtn"));
    DialogLook::applySecondaryButton(m_editAcc);
    active->layout()->addWidget(m_editAcc);

    // The menu opens right under the active account's card.
    auto* menuSlot = new QVBoxLayout;
    layout->addLayout(menuSlot);

    m_txtField2 = row(QStringLiteral("accView1"), tr("Google account")).second;
    m_txtField2->setObjectName(QStringLiteral("txtField2"));
    m_txtField3 = row(QStringLiteral("accView2"), tr("Microsoft account")).second;
    m_txtField3->setObjectName(QStringLiteral("txtField3"));
    for (const auto& [name, text] : {std::pair{QStringLiteral("addAccView"), tr("Add account")},
                                     std::pair{QStringLiteral("signoutView"), tr("Sign out")}}) {
        auto* plain = new QLabel(text, this);
        plain->setObjectName(name);
        plain->setTextFormat(Qt::PlainText);
        plain->setStyleSheet(QStringLiteral("color: %1; padding: 8px 10px;").arg(StylePresets::darkVioletColour().name()));
        layout->addWidget(plain);
    }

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
    m_menu->hide();
    layout->addStretch();

    connect(m_editAcc, &QPushButton::clicked, this, &ManageAccountsVC::editAccAction);
    connect(m_edit, &QPushButton::clicked, this, &ManageAccountsVC::editAction);
    connect(m_logout, &QPushButton::clicked, this,
            [] { NotificationCenter::shared().post(QStringLiteral("LogoutPressed")); });
}

void ManageAccountsVC::editAccAction()
{
    m_menu->setHidden(!m_menu->isHidden());
}

void ManageAccountsVC::editAction()
{
    QPointer<ManageAccountsVC> self(this);
    onMain([self] {
        if (self)
            emit self->segueRequested(QStringLiteral("EditAccount"));
    });
}
