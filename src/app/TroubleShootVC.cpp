/*
 * Ties the troubleshooting walk to the page's visibility and shows its log. Being shown clears the
 * text and starts the walk, being hidden stops it, and m_appeared keeps the two paired. The walk
 * uses the discovery and connection through plain pointers while the page owns both, so the walk
 * has to go first. Mailing the log is separate: it checks the log file, builds an argument list
 * and starts the desktop's composer.
 */
#include "TroubleShootVC.h"

#include "ui_TroubleShootVC.h"

#include <QFileInfo>
#include <QHideEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShowEvent>

#include "CamSocketTroubleShootConnection.h"
#include "TroubleShootWalk.h"
#include "UPnPTroubleShootDiscovery.h"
#include "core/DebugLog.h"
#include "core/InstallSettings.h"
#include "core/Singleton.h"
#include "core/StylePresets.h"
#include "widgets/Alert.h"

namespace {
const QString kSupportAddressKey = QStringLiteral("support/email");

// Empty unless setMailComposer was called; sendMailBtnAction then starts the program through
// QProcess. Being static, it is shared by all pages.
TroubleShootVC::MailComposer& composer()
{
    static TroubleShootVC::MailComposer instance;
    return instance;
}
}

TroubleShootVC::TroubleShootVC(QWidget* parent)
    : TroubleShootVC(std::make_unique<UPnPTroubleShootDiscovery>(), std::make_unique<CamSocketTroubleShootConnection>(),
                     parent)
{
}

TroubleShootVC::TroubleShootVC(std::unique_ptr<TroubleShootDiscovery> discovery,
                               std::unique_ptr<TroubleShootConnection> connection, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TroubleShootVC>())
    , m_discovery(std::move(discovery))
    , m_connection(std::move(connection))
    , m_walk(new TroubleShootWalk(m_discovery.get(), m_connection.get(), this))
{
    m_ui->setupUi(this);
    viewDidLoad();
}

TroubleShootVC::~TroubleShootVC()
{
    // By the time the QWidget destructor runs, this class's hideEvent can no longer be reached, so
    // a page destroyed while showing is stopped here.
    if (m_appeared)
        viewWillDisappear();
    // As a child object the walk would otherwise be deleted by the QWidget destructor, after the
    // discovery and connection it points to are gone.
    delete m_walk;
}

void TroubleShootVC::setMailComposer(MailComposer c)
{
    composer() = std::move(c);
}

void TroubleShootVC::viewDidLoad()
{
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    const QString brand = StylePresets::brandColour().name();
    // Half the button's height as radius gives round ends: a height of 40 gives 20px. The height
    // is read once, as setupUi left it.
    setStyleSheet(QStringLiteral("TroubleShootVC { background: white; }"
                                 " QLabel#titleLbl { font-size: 20px; font-weight: 700; color: %1; }"
                                 " QPlainTextEdit#logTextview { font-family: monospace; border: 1px solid #adbdcc;"
                                 " border-radius: 6px; }"
                                 " QPushButton#sendMailBtn { background: %1; color: white; border-radius: %2px; }")
                      .arg(brand)
                      .arg(m_ui->sendMailBtn->height() / 2));
    m_ui->logTextview->setReadOnly(true);
    connect(m_ui->sendMailBtn, &QPushButton::clicked, this, &TroubleShootVC::sendMailBtnAction);
    connect(m_walk, &TroubleShootWalk::logTextChanged, this, [this](const QString& text) {
        // Setting the same text again would lose the reader's selection and position for nothing.
        if (text == m_ui->logTextview->toPlainText())
            return;
        QScrollBar* bar = m_ui->logTextview->verticalScrollBar();
        // Read before the text is replaced, since that changes the bar's range. A bar at 120 of
        // 120 was at the end and is moved to the new maximum.
        const bool atEnd = bar->value() == bar->maximum();
        m_ui->logTextview->setPlainText(text);
        if (atEnd)
            bar->setValue(bar->maximum());
    });
}

// Leaving and coming back are the page being hidden and shown by the screen that holds it; a window being
// minimised or restored is neither.
void TroubleShootVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag keeps a repeated show from starting a walk that is already running.
    if (!event->spontaneous() && !m_appeared)
        viewWillAppear();
}

void TroubleShootVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_appeared)
        viewWillDisappear();
}

void TroubleShootVC::viewWillAppear()
{
    m_appeared = true;
    // Cleared before the start, so text from the last visit is gone when the new walk reports.
    m_ui->logTextview->clear();
    m_walk->start();
}

void TroubleShootVC::viewWillDisappear()
{
    m_appeared = false;
    m_walk->stop();
}

QString TroubleShootVC::supportAddress()
{
    // The first character may not be a dash, because the address is passed as a bare argument and
    // would be read as an option. Spaces, commas and a second @ do not match either.
    static const QRegularExpression plainAddress(QStringLiteral("^[A-Za-z0-9._%+][A-Za-z0-9._%+-]*@[A-Za-z0-9.-]+$"));
    const QString address = InstallSettings::shared().string(kSupportAddressKey).trimmed();
    return plainAddress.match(address).hasMatch() ? address : QString();
}

// Each entry is one argument, so spaces in the path or subject need no quoting. There are six
// entries without an address and seven with one; leaving it out opens a mail with no recipient.
QStringList TroubleShootVC::mailArguments(const QString& logPath, const QString& address)
{
    QStringList arguments{QStringLiteral("--attach"), logPath, QStringLiteral("--subject"),
                          QStringLiteral("Troubleshoot Log"), QStringLiteral("--body"),
                          QStringLiteral("PFA Troubleshoot Log file")};
    if (!address.isEmpty())
        arguments << address;
    return arguments;
}

void TroubleShootVC::sendMailBtnAction()
{
    const QString path = debugLogPath();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Troubleshoot Log"),
                                  tr("There is no troubleshooting log to send yet."));
        return;
    }
    // Made absolute so that the path does not depend on the working directory of the program that
    // reads it.
    const QStringList arguments = mailArguments(QFileInfo(path).absoluteFilePath(), supportAddress());
    const QString program = QStringLiteral("xdg-email");
    // True means only that the program was started, not that a mail was written or sent.
    const bool started = composer() ? composer()(program, arguments) : QProcess::startDetached(program, arguments);
    if (!started) {
        VLOG_ERROR(QStringLiteral("The mail composer could not be started"));
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Troubleshoot Log"),
                                  tr("No mail program could be opened. The log is in your Documents folder: %1")
                                      .arg(QFileInfo(path).fileName()));
    }
}
