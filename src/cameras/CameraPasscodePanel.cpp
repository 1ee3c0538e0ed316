/*
 * Builds the passcode panel in code, without a form, and lays it over another widget with a
 * dimming label between the two. The owner picks the wording with showAsking() or showRefused(),
 * brings the panel up with showOver() and collects the text with takeEntry(). The panel itself
 * connects neither of its buttons; their clicks are for the owner to handle. It starts hidden, and
 * hidePanel() removes panel and dimming together.
 */
#include "CameraPasscodePanel.h"

#include "core/MyFormatter.h"
#include "widgets/Alert.h"
#include "widgets/DialogLook.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Length limit given to the field's formatter, so longer input is stopped while typing and not
// when it is submitted.
constexpr int kPasscodeMaxLength = 8;
constexpr int kPanelWidth = 380;
}

CameraPasscodePanel::CameraPasscodePanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("setPascodeView"));
    setFixedWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(16);
    enterPasscodeView = new QFrame(this);
    enterPasscodeView->setObjectName(QStringLiteral("enterPasscodeView"));
    auto* inner = new QVBoxLayout(enterPasscodeView);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);
    auto* title = new QLabel(tr("Enter Passcode"), enterPasscodeView);
    title->setObjectName(QStringLiteral("passcodeTitle"));
    DialogLook::applyTitle(title);
    inner->addWidget(title);
    promptText = new QLabel(enterPasscodeView);
    promptText->setObjectName(QStringLiteral("promptText"));
    promptText->setTextFormat(Qt::PlainText);
    DialogLook::applyNote(promptText);
    inner->addWidget(promptText);
    enterPasscodeTextView = new QFrame(enterPasscodeView);
    enterPasscodeTextView->setObjectName(QStringLiteral("enterPasscodeTextView"));
    auto* fieldLayout = new QHBoxLayout(enterPasscodeTextView);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    passwordTextField = new QLineEdit(enterPasscodeTextView);
    passwordTextField->setObjectName(QStringLiteral("passwordTextField"));
    passwordTextField->setEchoMode(QLineEdit::Password);
    passwordTextField->setPlaceholderText(tr("Passcode"));
    DialogLook::applyField(passwordTextField);
    // The formatter is a child of the field, because QLineEdit does not take ownership of a
    // validator; this way it goes when the field goes.
    auto* formatter = new MyFormatter(passwordTextField);
    formatter->setMaxLength(kPasscodeMaxLength);
    passwordTextField->setValidator(formatter);
    fieldLayout->addWidget(passwordTextField);
    inner->addWidget(enterPasscodeTextView);
    wrongPasscodeText = new QLabel(tr("Wrong passcode. Please try again."), enterPasscodeView);
    wrongPasscodeText->setObjectName(QStringLiteral("wrongPasscodeText"));
    wrongPasscodeText->setTextFormat(Qt::PlainText);
    DialogLook::applyWarning(wrongPasscodeText);
    // Kept hidden until showRefused() has a refusal to report, so the first view has no warning in
    // it.
    wrongPasscodeText->hide();
    inner->addWidget(wrongPasscodeText);
    layout->addWidget(enterPasscodeView);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    passcodeCancelBtn = new QPushButton(tr("Cancel"), this);
    passcodeCancelBtn->setObjectName(QStringLiteral("passcodeCancelBtn"));
    DialogLook::applySecondaryButton(passcodeCancelBtn);
    passcodeConnectBtn = new QPushButton(tr("Connect"), this);
    passcodeConnectBtn->setObjectName(QStringLiteral("passcodeConnectBtn"));
    passcodeConnectBtn->setDefault(true);
    DialogLook::applyPrimaryButton(passcodeConnectBtn);
    buttons->addWidget(passcodeCancelBtn);
    buttons->addWidget(passcodeConnectBtn);
    layout->addLayout(buttons);

    // With no offset the shadow spreads evenly on the four sides. The widget owns its graphics
    // effect and can have one at a time, so setting another deletes this one.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(Qt::gray);
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(10.0);
    setGraphicsEffect(shadow);
    DialogLook::applyCard(this);
    // Writes to the labels, so it must come after they are created. The explicit hide() that
    // follows keeps the panel from appearing together with its parent.
    showAsking();
    hide();
}

void CameraPasscodePanel::showAsking()
{
    promptText->setText(tr("This camera is protected by a passcode. Enter it to connect."));
    wrongPasscodeText->hide();
    passwordTextField->setProperty("refused", false);
}

// Says how many tries remain, with a wording of its own for one: triesLeft 1 gives "1 try left", 2
// gives "2 tries left".
void CameraPasscodePanel::showRefused(int triesLeft)
{
    promptText->setText(tr("The camera did not accept that passcode."));
    wrongPasscodeText->setText(triesLeft == 1 ? tr("Wrong passcode. Please try again. 1 try left.")
                                              : tr("Wrong passcode. Please try again. %1 tries left.").arg(triesLeft));
    wrongPasscodeText->show();
    passwordTextField->setProperty("refused", true);
}

// On an empty field the panel stays up and the caller gets nullopt, so the user can type again.
// Otherwise the text is copied before the field is cleared; the caller holds the passcode and the
// hidden panel does not keep it.
std::optional<QString> CameraPasscodePanel::takeEntry()
{
    const QString passcode = passwordTextField->text();
    if (passcode.isEmpty()) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Invalid password"),
                                  tr("Invalid password"));
        return std::nullopt;
    }
    hidePanel();
    passwordTextField->clear();
    return passcode;
}

void CameraPasscodePanel::showOver(QWidget* view)
{
    // Changing the parent hides a widget in Qt, so the show() at the end is needed even for a
    // panel that was visible.
    if (view && parentWidget() != view)
        setParent(view);
    // The grid behind the panel is dimmed: its controls are disabled until the panel goes.
    if (!disableControlLabel && parentWidget()) {
        disableControlLabel = new QLabel(parentWidget());
        disableControlLabel->setObjectName(QStringLiteral("disableControlLabel"));
        disableControlLabel->setStyleSheet(QStringLiteral("background: rgba(25, 25, 25, 70);"));
    }
    // The warning line comes and goes, which changes the height, so the size is settled before the
    // position is worked out from it.
    adjustSize();
    if (QWidget* p = parentWidget()) {
        // Centres the panel in its parent: in a parent 1000 by 700, a panel 380 by 240 lands at x
        // 310 and y 230.
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
        if (disableControlLabel) {
            disableControlLabel->setGeometry(p->rect());
            disableControlLabel->show();
            // The dimming label is raised first and the panel after it. The other way round, the
            // label would cover the panel and take its clicks.
            disableControlLabel->raise();
        }
    }
    show();
    raise();
}

// Leaves the typed text alone; emptying the field is the work of takeEntry().
void CameraPasscodePanel::hidePanel()
{
    hide();
    if (disableControlLabel)
        disableControlLabel->hide();
}
