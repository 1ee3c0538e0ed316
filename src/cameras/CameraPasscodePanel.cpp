#include "CameraPasscodePanel.h"

#include "core/MyFormatter.h"
#include "widgets/ViewStyleExtensions.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPasscodeMaxLength = 8;
}

CameraPasscodePanel::CameraPasscodePanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("setPascodeView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    enterPasscodeView = new QFrame(this);
    enterPasscodeView->setObjectName(QStringLiteral("enterPasscodeView"));
    auto* inner = new QVBoxLayout(enterPasscodeView);
    auto* title = new QLabel(tr("Enter Passcode"), enterPasscodeView);
    inner->addWidget(title);
    enterPasscodeTextView = new QFrame(enterPasscodeView);
    enterPasscodeTextView->setObjectName(QStringLiteral("enterPasscodeTextView"));
    auto* fieldLayout = new QHBoxLayout(enterPasscodeTextView);
    passwordTextField = new QLineEdit(enterPasscodeTextView);
    passwordTextField->setObjectName(QStringLiteral("passwordTextField"));
    passwordTextField->setEchoMode(QLineEdit::Password);
    passwordTextField->setPlaceholderText(tr("Enter Passcode"));
    auto* formatter = new MyFormatter(passwordTextField);
    formatter->setMaxLength(kPasscodeMaxLength);
    passwordTextField->setValidator(formatter);
    fieldLayout->addWidget(passwordTextField);
    inner->addWidget(enterPasscodeTextView);
    wrongPasscodeText = new QLabel(tr("Wrong passcode. Please try again."), enterPasscodeView);
    wrongPasscodeText->setObjectName(QStringLiteral("wrongPasscodeText"));
    wrongPasscodeText->setTextFormat(Qt::PlainText);
    wrongPasscodeText->setStyleSheet(QStringLiteral("color: #c0392b;"));
    inner->addWidget(wrongPasscodeText);
    layout->addWidget(enterPasscodeView);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    passcodeCancelBtn = new QPushButton(tr("Cancel"), this);
    passcodeCancelBtn->setObjectName(QStringLiteral("passcodeCancelBtn"));
    passcodeConnectBtn = new QPushButton(tr("Connect"), this);
    passcodeConnectBtn->setObjectName(QStringLiteral("passcodeConnectBtn"));
    passcodeConnectBtn->setDefault(true);
    buttons->addWidget(passcodeCancelBtn);
    buttons->addWidget(passcodeConnectBtn);
    layout->addLayout(buttons);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(Qt::gray);
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(10.0);
    setGraphicsEffect(shadow);
    applyCardStyle(this);
    applyCardStyle(enterPasscodeTextView);
    hide();
}

void CameraPasscodePanel::showOver(QWidget* view)
{
    if (view && parentWidget() != view)
        setParent(view);
    if (!disableControlLabel && parentWidget()) {
        disableControlLabel = new QLabel(tr("Enter the camera's passcode to continue."), parentWidget());
        disableControlLabel->setObjectName(QStringLiteral("disableControlLabel"));
    }
    adjustSize();
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    if (disableControlLabel) {
        disableControlLabel->adjustSize();
        disableControlLabel->move(pos().x(), std::max(0, pos().y() - disableControlLabel->height() - 8));
        disableControlLabel->show();
        disableControlLabel->raise();
    }
    show();
    raise();
}

void CameraPasscodePanel::hidePanel()
{
    hide();
    if (disableControlLabel)
        disableControlLabel->hide();
}
