/*
 * Asks for consent to the licence and stores the answer in the preferences. Accept, Cancel and
 * closing the window each end in closeEvent(), and m_answered tells it whether a button has
 * already given the answer. A refusal is written before the application is asked to quit, so it is
 * stored even if the quit ends the process.
 */
#include "LicenseAgreementVC.h"

#include "ui_LicenseAgreementVC.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/StylePresets.h"
#include "store/GlobalObjects.h"

namespace {
// Made on first use and shared by all sheets. It is empty until setTerminator() fills it, and an
// empty one selects the default way to quit.
LicenseAgreementVC::Terminator& terminator()
{
    static LicenseAgreementVC::Terminator instance;
    return instance;
}

void terminateApplication()
{
    if (terminator()) {
        terminator()();
        return;
    }
    if (auto* window = qobject_cast<QWidget*>(GlobalObjects::shared().window.data()))
        window->close();
    else
        QCoreApplication::quit();
}

void storeConsent(bool agreed)
{
    // Written out at once by synchronize(), since after a refusal the process may soon end.
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kIsLicenseAgreement), agreed);
    Preferences::shared().synchronize();
}
}

LicenseAgreementVC::LicenseAgreementVC(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::LicenseAgreementVC>())
{
    m_ui->setupUi(this);
    viewDidLoad();
}

// Defined here because the unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
LicenseAgreementVC::~LicenseAgreementVC() = default;

void LicenseAgreementVC::setTerminator(Terminator t)
{
    terminator() = std::move(t);
}

void LicenseAgreementVC::viewDidLoad()
{
    const QString brand = StylePresets::brandColour().name();
    // A plain QWidget subclass needs this attribute to paint the background its style sheet gives
    // it.
    m_ui->translucent->setAttribute(Qt::WA_StyledBackground, true);
    m_ui->translucent->setStyleSheet(QStringLiteral("QWidget#translucent { background: rgba(211, 211, 211, 153); }"));
    m_ui->containView->setAttribute(Qt::WA_StyledBackground, true);
    m_ui->containView->setStyleSheet(
        QStringLiteral("DisableScrollView#containView, QWidget#panel { background: white; border-radius: 10px; }"
                       " QLabel#headingLabel { font-size: 20px; font-weight: 700; color: %1; }"
                       " QPushButton#acceptButton { background: %1; color: white; border-radius: 18px; }"
                       " QPushButton#cancelButton { background: white; color: %1; border: 1px solid %1;"
                       " border-radius: 18px; }")
            .arg(brand));
    // The panel itself stays put; the wheel over it goes on to the views behind, the text scrolls on its own.
    m_ui->containView->setIsEnabled(false);
    connect(m_ui->acceptButton, &QPushButton::clicked, this, &LicenseAgreementVC::licenseDidAccept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &LicenseAgreementVC::licenseDidCancel);
}

void LicenseAgreementVC::licenseDidAccept()
{
    // Set before close(), which runs closeEvent() at once; with the flag still false that would
    // overwrite the consent with a refusal and quit.
    m_answered = true;
    storeConsent(true);
    close();
}

void LicenseAgreementVC::licenseDidCancel()
{
    // Set first for the same reason: otherwise closeEvent() would store the refusal and start the
    // quit, and the call below would start it a second time.
    m_answered = true;
    storeConsent(false);
    close();
    terminateApplication();
}

void LicenseAgreementVC::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager without an answer: that is no consent, the same as Cancel.
    if (!m_answered) {
        // Marks the question as answered before quitting, so a further close event during the quit
        // does not come through here again.
        m_answered = true;
        storeConsent(false);
        QWidget::closeEvent(event);
        terminateApplication();
        return;
    }
    QWidget::closeEvent(event);
}
