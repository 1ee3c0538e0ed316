/*
 * Shows a card dialog while a Google sign-in waits in the browser and ties its two buttons to
 * GoogleSignIn. It is accepted when signInEnded names its service, and rejected when the user
 * gives up, which abandons the sign-in. m_ended records that one of the two has happened, so the
 * dialog abandons a sign-in at most once.
 */
#include "GoogleSignInWaitVC.h"

#include "widgets/DialogLook.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GoogleSignInWaitVC::GoogleSignInWaitVC(GoogleSignIn::Service service, QWidget* parent)
    : QDialog(parent)
    , m_service(service)
{
    setObjectName(QStringLiteral("GoogleSignInWaitVC"));
    setWindowTitle(tr("Google sign-in"));
    // Closing deletes the dialog, which turns its slot in showFor null, so the next call builds a
    // new one.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("signInWaitCard"));
    DialogLook::applyCard(card);
    m_title = new QLabel(tr("Waiting for Google sign-in"), card);
    DialogLook::applyTitle(m_title);
    m_note = new QLabel(service == GoogleSignIn::Service::drive
                            ? tr("Finish signing in to Google Drive in your browser. Velmo goes on as soon as you are "
                                 "done. Closed the page? Open it again.")
                            : tr("Finish signing in to YouTube in your browser. The upload starts as soon as you are "
                                 "done. Closed the page? Open it again."),
                        card);
    m_note->setWordWrap(true);
    DialogLook::applyNote(m_note);
    m_openAgain = new QPushButton(tr("Open the page again"), card);
    m_openAgain->setObjectName(QStringLiteral("openSignInAgainBtn"));
    DialogLook::applySecondaryButton(m_openAgain);
    m_cancel = new QPushButton(tr("Cancel"), card);
    m_cancel->setObjectName(QStringLiteral("cancelSignInBtn"));
    m_cancel->setDefault(true);
    DialogLook::applyPrimaryButton(m_cancel);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(m_openAgain);
    buttons->addWidget(m_cancel);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(14);
    column->addWidget(m_title);
    column->addWidget(m_note);
    column->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    setMinimumWidth(440);

    connect(m_cancel, &QPushButton::clicked, this, &GoogleSignInWaitVC::reject);
    // Replacing the flow emits no signInEnded, so the dialog stays open. If the new flow cannot
    // start, the signal comes with false and the dialog closes.
    connect(m_openAgain, &QPushButton::clicked, this, [this] { GoogleSignIn::shared().restart(m_service); });
    connect(&GoogleSignIn::shared(), &GoogleSignIn::signInEnded, this,
            [this](GoogleSignIn::Service ended, bool) {
                // The signal serves both services, so the end of a YouTube sign-in must not close
                // the Drive dialog.
                if (ended != m_service)
                    return;
                m_ended = true;
                accept();
            });
}

void GoogleSignInWaitVC::reject()
{
    // Escape, the window's close button and Cancel all give the sign-in up; the callers hear false.
    if (!m_ended) {
        // Set first, so that another reject while the sign-in is ending does not abandon it again.
        m_ended = true;
        GoogleSignIn::shared().abandon(m_service);
    }
    QDialog::reject();
}

GoogleSignInWaitVC* GoogleSignInWaitVC::showFor(GoogleSignIn::Service service, QWidget* window)
{
    static QPointer<GoogleSignInWaitVC> drive;
    static QPointer<GoogleSignInWaitVC> youtube;
    QPointer<GoogleSignInWaitVC>& slot = service == GoogleSignIn::Service::drive ? drive : youtube;
    // An open dialog is returned as it is, still over its first window even if another one is
    // passed now.
    if (slot)
        return slot;
    slot = new GoogleSignInWaitVC(service, window);
    slot->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Returns at once without an event loop of its own; the outcome reaches callers through
    // GoogleSignIn.
    slot->open();
    return slot;
}
