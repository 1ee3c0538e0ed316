/*
 * Asks for a Wi-Fi camera's passcode and passes the answer to that camera's socket connection. The
 * constructor takes its widgets from the generated form, styles them and connects the buttons.
 * Done retries the connection with the typed text, while Cancel drops the connection and reports
 * the failure to its tile. Both then ask the delegate to dismiss the view.
 */
#include "PasscodeView.h"

#include "ui_PasscodeView.h"


#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/MyFormatter.h"
#include "core/Singleton.h"
#include "widgets/Alert.h"
#include "widgets/ViewStyleExtensions.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>

namespace {
constexpr int kPasscodeMaxLength = 8;
}

PasscodeView::PasscodeView(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::PasscodeView>())
{
    m_ui->setupUi(this);
    setPascodeView = m_ui->setPascodeView;
    enterPasscodeTextView = m_ui->enterPasscodeTextView;
    passcodeLabel = m_ui->passcodeLabel;
    passcodeContentLable = m_ui->passcodeContentLable;
    passcodeTextFiled = m_ui->passcodeTextFiled;
    cancelButtonIBoutlet = m_ui->cancelButtonIBoutlet;
    doneButtonIBOulet = m_ui->doneButtonIBOulet;

    auto* shadow = new QGraphicsDropShadowEffect(setPascodeView);
    shadow->setColor(Qt::gray);
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(10.0);
    setPascodeView->setGraphicsEffect(shadow);
    applyCardStyle(setPascodeView);
    applyCardStyle(enterPasscodeTextView);
    auto* formatter = new MyFormatter(passcodeTextFiled);
    formatter->setMaxLength(kPasscodeMaxLength);
    passcodeTextFiled->setValidator(formatter);
    applyAppearance();

    connect(doneButtonIBOulet, &QPushButton::clicked, this, &PasscodeView::doneButtonIBAction);
    connect(cancelButtonIBoutlet, &QPushButton::clicked, this, &PasscodeView::cancelButtonIBAction);
    // Return in the field takes the same path as Done, including the empty check.
    connect(passcodeTextFiled, &QLineEdit::returnPressed, this, &PasscodeView::doneButtonIBAction);
    VLOG_DEBUG(QStringLiteral("ALL IS WELL"));
}

// Defined here because deleting the form through its smart pointer needs the complete type from
// ui_PasscodeView.h.
PasscodeView::~PasscodeView() = default;

void PasscodeView::applyAppearance()
{
    passcodeLabel->setText(tr("Passcode"));
    passcodeContentLable->setText(tr("Please enter valid passcode to access the Document Camera."));
    passcodeTextFiled->setPlaceholderText(tr("Enter Passcode"));
    cancelButtonIBoutlet->setText(tr("Cancel"));
    doneButtonIBOulet->setText(tr("Done"));
}

void PasscodeView::changeEvent(QEvent* event)
{
    // Texts set from code are not updated by a language switch on their own, so they are set again
    // here.
    if (event->type() == QEvent::LanguageChange)
        applyAppearance();
    QWidget::changeEvent(event);
}

void PasscodeView::doneButtonIBAction()
{
    const QString passcode = passcodeTextFiled->text();
    // An empty entry returns early: the view stays open and the connection is left alone.
    if (passcode.isEmpty()) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Invalid password"),
                                  tr("Invalid password"));
        return;
    }
    if (wifiCamera) {
        // The cast gives null for a connection of another type; the retry is then skipped, but the
        // view is still dismissed.
        if (auto* connection = dynamic_cast<CamSocketConnection*>(wifiCamera->socketConnection()))
            connection->retryPasscode(passcode);
    }
    passcodeTextFiled->clear();
    if (passcodeViewDelegate)
        passcodeViewDelegate->dismissPasscodeView(wifiCamera.get());
}

void PasscodeView::cancelButtonIBAction()
{
    if (wifiCamera) {
        if (auto* connection = dynamic_cast<CamSocketConnection*>(wifiCamera->socketConnection())) {
            // The entered passcode is cleared before the socket is disconnected, and the tile gets
            // its message after both calls.
            connection->clearUserEntertedPasscode();
            connection->disconnectSocket();
            if (auto* tile = connection->splitViewConnectionDelegate())
                tile->displayCameraStatusWithIpAddress(wifiCamera->ipAddress.value_or(QString()),
                                                       tr("Connection Failed"));
        }
    }
    // Without a camera the delegate receives null, so its implementation must accept that.
    if (passcodeViewDelegate)
        passcodeViewDelegate->dismissPasscodeView(wifiCamera.get());
}
