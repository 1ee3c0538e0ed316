/*
 * Shows who is signed in and offers log-out, help and account management in a popover. The texts
 * depend on the stored login type and the current e-mail, and are set on construction and again at
 * each show. Log-out goes straight to AccountSignIn, while help and account management are passed
 * to the delegate; all three then end in closePopover, which announces the closing before it
 * closes the window around this view.
 */
#include "ProfileAccVC.h"

#include <QShowEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AccountSignIn.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/StylePresets.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"
#include "ProfileAccVCDelegate.h"

namespace {
QPushButton* itemButton(const QString& name, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon::fromTheme(icon));
    button->setFixedSize(32, 32);
    // The radius is half of the fixed 32 pixel size, which makes the button a circle; the two have
    // to change together.
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 16px; background: white; }")
                              .arg(StylePresets::brandColour().name()));
    return button;
}
} // namespace

ProfileAccVC::ProfileAccVC(GlobalObjects& globals, QWidget* parent)
    : QWidget(parent)
    , m_globals(globals)
{
    setObjectName(QStringLiteral("ProfileAccVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ProfileAccVC { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto* who = new QHBoxLayout;
    m_profileBtn = new QPushButton(tr("G"), this);
    m_profileBtn->setObjectName(QStringLiteral("profileBtn"));
    m_profileBtn->setFixedSize(40, 40);
    // Here too the radius is half the fixed size, 20 of 40 pixels, for a round initial.
    m_profileBtn->setStyleSheet(QStringLiteral("QPushButton { border-radius: 20px; background: %1; color: white;"
                                               " font-size: 18px; font-weight: 600; }")
                                    .arg(StylePresets::brandColour().name()));
    m_profileName = new QLabel(this);
    m_profileName->setObjectName(QStringLiteral("profileName"));
    // The name can be the account's e-mail, so it is shown literally and not read as rich text.
    m_profileName->setTextFormat(Qt::PlainText);
    m_profileName->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(StylePresets::darkVioletColour().name()));
    who->addWidget(m_profileBtn);
    who->addWidget(m_profileName, 1);
    layout->addLayout(who);

    // Puts a ready button and label side by side in a new row; only the button is clickable, as
    // the label gets no handler.
    const auto addItem = [this, layout](QPushButton* button, QLabel* label) {
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(StylePresets::darkVioletColour().name()));
        row->addWidget(label, 1);
        layout->addLayout(row);
    };
    m_logoutBtn = itemButton(QStringLiteral("logoutBtn"), QStringLiteral("system-log-out"), this);
    m_logoutLbl = new QLabel(tr("Logout"), this);
    m_logoutLbl->setObjectName(QStringLiteral("logoutLbl"));
    addItem(m_logoutBtn, m_logoutLbl);
    m_helpBtn = itemButton(QStringLiteral("helpBtn"), QStringLiteral("help-contents"), this);
    m_helpLbl = new QLabel(tr("Help"), this);
    m_helpLbl->setObjectName(QStringLiteral("helpLbl"));
    addItem(m_helpBtn, m_helpLbl);
    m_manageAccBtn = new QPushButton(tr("Manage accounts"), this);
    m_manageAccBtn->setObjectName(QStringLiteral("manageAccBtn"));
    m_manageAccBtn->setCursor(Qt::PointingHandCursor);
    m_manageAccBtn->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 16px; padding: 6px 16px;"
                                                 " color: %1; background: white; }")
                                      .arg(StylePresets::brandColour().name()));
    layout->addWidget(m_manageAccBtn);

    connect(m_logoutBtn, &QPushButton::clicked, this, &ProfileAccVC::logoutBtnAction);
    connect(m_helpBtn, &QPushButton::clicked, this, &ProfileAccVC::helpBtnAction);
    connect(m_manageAccBtn, &QPushButton::clicked, this, &ProfileAccVC::manageAccountsAction);
    // Fills in the texts before the first show, so the view already has its right content and size
    // hint when a popover is laid out around it.
    viewWillAppear();
}

void ProfileAccVC::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

void ProfileAccVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Account and login type may have changed since the last show, so the texts are read again.
    viewWillAppear();
}

void ProfileAccVC::viewWillAppear()
{
    const QString email = m_globals.emailString;
    // The first letter in upper case, so an e-mail starting with "b" gives "B"; an empty e-mail
    // falls back to the translated "G".
    const QString initial = email.isEmpty() ? tr("G") : email.left(1).toUpper();
    switch (Preferences::shared().integerForKey(QString::fromLatin1(PreferenceKeys::kLoginType))) {
    case 1:
    case 3:
        m_profileName->setText(email);
        m_logoutLbl->setText(tr("Logout"));
        m_profileBtn->setText(initial);
        break;
    // The fixed name stands in for the e-mail here, and the initial is a fixed letter too, so
    // emailString has no effect for this type.
    case 2:
        m_profileName->setText(QStringLiteral("Microsoft"));
        m_logoutLbl->setText(tr("Logout"));
        m_profileBtn->setText(tr("M").toUpper());
        break;
    // These types differ from 1 and 3 only in the label, which reads "Login"; the button still
    // runs logoutBtnAction.
    case 0:
    case 4:
        m_profileName->setText(email);
        m_logoutLbl->setText(tr("Login"));
        m_profileBtn->setText(initial);
        break;
    // For any other value the name and the log-out label keep their earlier texts; on a new view
    // those are an empty name and "Logout".
    default:
        m_profileBtn->setText(tr("G").toUpper());
        break;
    }
}

void ProfileAccVC::closePopover()
{
    // Posted before the close, so observers hear of it while the window is still open.
    NotificationCenter::shared().post(QStringLiteral("NSPopoverWillCloseNotification"));
    // Closes the window that holds this view. If the view is itself the top-level window it stays
    // open, and only the notification is sent.
    if (window() != this)
        window()->close();
}

void ProfileAccVC::logoutBtnAction()
{
    AccountSignIn::signOut();
    closePopover();
}

void ProfileAccVC::helpBtnAction()
{
    Utilize::shared().disableControls(this);
    // The delegate is kept as a QObject, so the interface is found by a cast at the time of use.
    // With no delegate, or one without this interface, the cast gives null and the popover just
    // closes.
    if (auto* d = dynamic_cast<ProfileAccVCDelegate*>(m_delegate.data()))
        d->helpGuideBtnTapped();
    closePopover();
}

// Tells the delegate first and closes afterwards, so the delegate is called while the popover
// still exists.
void ProfileAccVC::manageAccountsAction()
{
    if (auto* d = dynamic_cast<ProfileAccVCDelegate*>(m_delegate.data()))
        d->manageAccBtnTapped();
    closePopover();
}
