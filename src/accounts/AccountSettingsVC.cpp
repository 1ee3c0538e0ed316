/*
 * Builds a column of rows beside a page area and shows one row's page at a time. Buttons,
 * indicators and page holders sit in three lists indexed by Row, and an indicator that is not
 * hidden marks the selected row. A click runs the row's action; showing a page goes through
 * select(), which clears the old row and lets makePage() fill the holder on first use. The
 * troubleshoot row asks through Alert first and keeps the answer in Preferences, while the tour
 * row leaves the selection alone.
 */
#include "AccountSettingsVC.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QPointer>
#include <QVBoxLayout>

#include "EditAccVC.h"
#include "HubLinkPage.h"
#include "ManageAccountsVC.h"
#include "core/DebugLog.h"
#include "core/InstallSettings.h"
#include "core/MainThread.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/StylePresets.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/Coordinator.h"
#include "widgets/LoaderView.h"
#include "core/DelegateReceiver.h"

const QString AccountSettingsVC::kHelpURLKey = QStringLiteral("accounts/helpURL");
const QString AccountSettingsVC::kTermsURLKey = QStringLiteral("accounts/termsURL");
const QString AccountSettingsVC::kPolicyURLKey = QStringLiteral("accounts/policyURL");
const QString AccountSettingsVC::kSupportMailAddressKey = QStringLiteral("support/email");
bool AccountSettingsVC::isTourFromSettings = false;

namespace {
const QColor kRowBackground(247, 247, 247);
const QColor kBlack(Qt::black);

// Replaces the button's whole style sheet, so the layout and disabled rules are repeated with each
// colour change.
void setRowColour(QPushButton* button, const QColor& colour)
{
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 12px; border: none;"
                                         " background: transparent; color: %1; font-size: 14px; }"
                                         " QPushButton:disabled { color: #a0a0a0; }")
                              .arg(colour.name()));
}

// Synchronizes right after the write instead of leaving it to a later call.
void writeThrough(const char* key, const QVariant& value)
{
    Preferences::shared().setValue(QString::fromLatin1(key), value);
    Preferences::shared().synchronize();
}
} // namespace

AccountSettingsVC::AccountSettingsVC(GlobalObjects& globals, HubWebPage::Factory webPages, QWidget* parent)
    : QWidget(parent)
    , m_globals(globals)
    , m_composeMail([](const QString& program, const QStringList& arguments) {
        // True means the program was started, not that a mail was sent; the detached process can
        // outlive the application.
        return QProcess::startDetached(program, arguments);
    })
    , m_makeWebPage(std::move(webPages))
{
    setObjectName(QStringLiteral("AccountSettingsVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#AccountSettingsVC { background: white; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* rows = new QWidget(this);
    rows->setObjectName(QStringLiteral("hubRows"));
    rows->setFixedWidth(260);
    auto* rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(16, 24, 16, 24);
    rowLayout->setSpacing(6);
    auto* pageArea = new QWidget(this);
    pageArea->setObjectName(QStringLiteral("hubPages"));
    auto* pageLayout = new QVBoxLayout(pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rows);
    layout->addWidget(pageArea, 1);

    // The order must match the Row enum: entry i becomes index i in all three lists, so Help, with
    // value 2, has to be the third entry.
    const struct {
        const char* title;
        const char* name;
        void (AccountSettingsVC::*action)();
    } table[RowCount] = {
        {QT_TR_NOOP("Accounts"), "accounts", &AccountSettingsVC::accountsAction},
        {QT_TR_NOOP("Drives"), "drives", &AccountSettingsVC::drivesAction},
        {QT_TR_NOOP("Help"), "help", &AccountSettingsVC::helpGuideAction},
        {QT_TR_NOOP("Troubleshoot"), "troubleshoot", &AccountSettingsVC::troubleShootBtnAction},
        {QT_TR_NOOP("Guided tour"), "didEviTour", &AccountSettingsVC::dideviTourBtnAction},
        {QT_TR_NOOP("Privacy Policy"), "privacyPolicy", &AccountSettingsVC::privacyPolicyBtnAction},
        {QT_TR_NOOP("Terms of Service"), "termsOfService", &AccountSettingsVC::termsOfServiceBtnAction},
        {QT_TR_NOOP("Version "), "version", &AccountSettingsVC::versionAction},
    };
    // Object names are built from the table's name: "help" gives helpView, helpImgView, helpBtn
    // and helpPage.
    for (int i = 0; i < RowCount; ++i) {
        auto* background = new QWidget(rows);
        background->setObjectName(QStringLiteral("%1View").arg(QLatin1String(table[i].name)));
        background->setAttribute(Qt::WA_StyledBackground, true);
        background->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 6px; }")
                                      .arg(background->objectName(), kRowBackground.name()));
        background->setMinimumHeight(40);
        auto* line = new QHBoxLayout(background);
        line->setContentsMargins(0, 0, 0, 0);
        auto* indicator = new QWidget(background);
        indicator->setObjectName(QStringLiteral("%1ImgView").arg(QLatin1String(table[i].name)));
        indicator->setFixedWidth(4);
        indicator->setAttribute(Qt::WA_StyledBackground, true);
        indicator->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(StylePresets::brandColour().name()));
        // Hidden explicitly because select() and the web page actions read isHidden() as "this row
        // is not selected".
        indicator->hide();
        auto* button = new QPushButton(tr(table[i].title), background);
        button->setObjectName(QStringLiteral("%1Btn").arg(QLatin1String(table[i].name)));
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        setRowColour(button, kBlack);
        line->addWidget(indicator);
        line->addWidget(button, 1);
        rowLayout->addWidget(background);
        connect(button, &QPushButton::clicked, this, table[i].action);
        m_indicators.append(indicator);
        m_buttons.append(button);
        // The tour row has no page of its own.
        QWidget* holder = nullptr;
        if (i != Tour) {
            holder = new QWidget(pageArea);
            holder->setObjectName(QStringLiteral("%1Page").arg(QLatin1String(table[i].name)));
            auto* holderLayout = new QVBoxLayout(holder);
            holderLayout->setContentsMargins(0, 0, 0, 0);
            holder->hide();
            pageLayout->addWidget(holder);
        }
        // The tour's null is appended too; without it PrivacyPolicy and the rows after it would
        // point at the wrong holder.
        m_pages.append(holder);
    }
    rowLayout->addStretch();

    // The Version row starts selected.
    makePage(Version);
    m_pages[Version]->show();
    m_indicators[Version]->show();
    setRowColour(m_buttons[Version], StylePresets::brandColour());
}

// Gives null for the tour row, for rows whose page is not a web page, and for a web row whose
// holder makePage() has not filled yet.
HubWebPage* AccountSettingsVC::webPage(Row row) const
{
    return m_pages[row] ? m_pages[row]->findChild<HubWebPage*>() : nullptr;
}

// isVisibleTo() asks about visibility relative to the hub, so the answer holds even while the hub
// itself is not on screen. RowCount means no row is selected.
AccountSettingsVC::Row AccountSettingsVC::selectedRow() const
{
    for (int i = 0; i < RowCount; ++i)
        if (m_indicators[i]->isVisibleTo(const_cast<AccountSettingsVC*>(this)) && m_pages[i])
            return Row(i);
    return RowCount;
}

// Fills a row's holder the first time it is needed and returns the holder, or null for the tour. A
// holder with something in its layout is returned unchanged, so a page keeps its state when the
// user leaves and comes back.
QWidget* AccountSettingsVC::makePage(Row row)
{
    QWidget* holder = m_pages[row];
    if (!holder || !holder->layout()->isEmpty())
        return holder;
    QWidget* content = nullptr;
    const auto screen = [](const char* type) {
        return Coordinator::shared().make(QStringLiteral("Main"), QString::fromLatin1(type));
    };
    switch (row) {
    case Accounts: {
        auto* list = new ManageAccountsVC(m_globals);
        QWidget* area = holder;
        // The requested segue's name is ignored: any request from the list opens the editor inside
        // the Accounts holder.
        connect(list, &ManageAccountsVC::segueRequested, this, [area, list](const QString&) {
            QWidget* editor = Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("EditAccVC"));
            if (!editor)
                return;
            // The editor the user last went back from makes way for this one.
            for (EditAccVC* earlier : area->findChildren<EditAccVC*>(Qt::FindDirectChildrenOnly))
                earlier->deleteLater();
            // Its back button brings the list back.
            DelegateReceiver::give(editor, list);
            // List and editor share the holder's layout, so the list has to be hidden or both
            // would show at once. It is kept alive because the editor has been given it as its
            // receiver.
            list->hide();
            area->layout()->addWidget(editor);
        });
        content = list;
        break;
    }
    case Drives: content = screen("ManageDrivesVC"); break;
    case Troubleshoot: content = screen("TroubleShootVC"); break;
    case Version: content = screen("VersionVC"); break;
    case Help: content = makeWebPage(tr("Help"), QStringLiteral("helpWebView")); break;
    case PrivacyPolicy: content = makeWebPage(tr("Privacy Policy"), QStringLiteral("privacyPolicyWebView")); break;
    case TermsOfService: content = makeWebPage(tr("Terms of Service"), QStringLiteral("termsOfServiceWebView")); break;
    default: break;
    }
    // The note also counts as content: the holder is no longer empty, so a screen that could not
    // be made is not tried again in this hub.
    if (!content) {
        auto* note = new QLabel(tr("Not available in this installation."));
        note->setAlignment(Qt::AlignCenter);
        note->setStyleSheet(QStringLiteral("color: #6b6880;"));
        content = note;
    }
    holder->layout()->addWidget(content);
    return holder;
}

// Does not return null: without a factory, or when the factory gives nothing, a HubLinkPage stands
// in. The web page actions rely on this when they call load() without a check.
HubWebPage* AccountSettingsVC::makeWebPage(const QString& title, const QString& objectName)
{
    HubWebPage* page = m_makeWebPage ? m_makeWebPage(title) : nullptr;
    if (!page)
        page = new HubLinkPage(title);
    page->setObjectName(objectName);
    // Whatever put the loading overlay up, a page that starts, fails or finishes takes it down.
    connect(page, &HubWebPage::navigationStarted, this, [] { LoaderView::shared().hideLoader(); });
    connect(page, &HubWebPage::navigationEnded, this, [] { LoaderView::shared().hideLoader(); });
    return page;
}

// The row must have a holder, so Tour may not be passed. Choosing the selected row again does
// nothing, which leaves an open account editor in place. isHidden() reads the indicator's own
// flag, so this also works before the hub is shown.
void AccountSettingsVC::select(Row row)
{
    if (!m_indicators[row]->isHidden())
        return;
    // Clears all rows with a page instead of tracking the previous one. The tour is skipped; its
    // indicator stays hidden from construction.
    for (int i = 0; i < RowCount; ++i) {
        if (!m_pages[i])
            continue;
        m_pages[i]->hide();
        m_indicators[i]->hide();
        setRowColour(m_buttons[i], kBlack);
    }
    makePage(row)->show();
    m_indicators[row]->show();
    setRowColour(m_buttons[row], StylePresets::brandColour());
}

// The Accounts and Drives buttons are shown and enabled before select(), so this happens even when
// the row is already selected and select() returns early.
void AccountSettingsVC::accountsAction()
{
    m_buttons[Accounts]->setVisible(true);
    m_buttons[Accounts]->setEnabled(true);
    m_buttons[Drives]->setVisible(true);
    m_buttons[Drives]->setEnabled(true);
    select(Accounts);
}

void AccountSettingsVC::drivesAction()
{
    m_buttons[Accounts]->setVisible(true);
    m_buttons[Accounts]->setEnabled(true);
    m_buttons[Drives]->setVisible(true);
    m_buttons[Drives]->setEnabled(true);
    select(Drives);
}

// The check is made here as well as in select(), because select() does not report whether it
// changed anything. Without it, another click on the selected row would load the address again.
void AccountSettingsVC::helpGuideAction()
{
    if (!m_indicators[Help]->isHidden())
        return;
    select(Help);
    // Must follow select(), which creates the web page; before the first selection webPage(Help)
    // is null.
    webPage(Help)->load(InstallSettings::shared().string(kHelpURLKey));
}

// Works as helpGuideAction() does: the address is loaded when the row becomes selected, so coming
// back from another row loads it afresh.
void AccountSettingsVC::privacyPolicyBtnAction()
{
    if (!m_indicators[PrivacyPolicy]->isHidden())
        return;
    select(PrivacyPolicy);
    webPage(PrivacyPolicy)->load(InstallSettings::shared().string(kPolicyURLKey));
}

// Same order as the other web rows: test the indicator, select, then load.
void AccountSettingsVC::termsOfServiceBtnAction()
{
    if (!m_indicators[TermsOfService]->isHidden())
        return;
    select(TermsOfService);
    webPage(TermsOfService)->load(InstallSettings::shared().string(kTermsURLKey));
}

void AccountSettingsVC::versionAction()
{
    select(Version);
}

// In the pattern MM is the month and mm the minutes. Hyphens in the time avoid colons, which some
// file systems refuse in names.
QString AccountSettingsVC::apLogFileName(const QDateTime& at)
{
    return at.toString(QStringLiteral("dd-MM-yyyy_HH-mm-ss")) + QStringLiteral("Velmo.txt");
}

// Logging is switched on before the page is built, so the preference is already set when the
// screen is first made.
void AccountSettingsVC::showTroubleshootPage()
{
    writeThrough(PreferenceKeys::kIsLoggingEnabled, true);
    select(Troubleshoot);
}

// The stored AP logging flag decides the question. If it is set, the user is asked whether to send
// the logs; otherwise the user picks a mode. The row is not selected until mode 2 is chosen. The
// QPointer covers a hub destroyed before the answer arrives.
void AccountSettingsVC::troubleShootBtnAction()
{
    QPointer<AccountSettingsVC> self(this);
    if (Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsAPLoggingEnabled))) {
        Alert::shared().showSendCancelQuestion(tr("send email?"), tr("AP Mode logs found"), [self](bool send) {
            // Both answers end the recording, even if the hub is gone; just the mail needs the
            // hub. With the AP flag cleared, the next click asks for a mode again.
            writeThrough(PreferenceKeys::kIsLoggingEnabled, false);
            writeThrough(PreferenceKeys::kIsAPLoggingEnabled, false);
            if (send && self)
                self->sendMail();
        });
        return;
    }
    Alert::shared().chooseConnectionMode(tr("Please select the Troubleshoot mode"), [self](int mode) {
        if (!self)
            return;
        // Mode 1 stores the file name before raising the flag, so the flag is not set without a
        // name, then asks for the cameras tab. Values other than 1 and 2 change nothing.
        if (mode == 1) {
            writeThrough(PreferenceKeys::kLoggingFileName, apLogFileName(QDateTime::currentDateTime()));
            writeThrough(PreferenceKeys::kIsAPLoggingEnabled, true);
            if (self->m_showCameras)
                self->m_showCameras();
        } else if (mode == 2) {
            self->showTroubleshootPage();
        }
    });
}

// Builds the argument list for xdg-email and passes it to the composer, which tests can replace. A
// missing log or recipient does not stop the mail.
void AccountSettingsVC::sendMail()
{
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Troubleshoot Log"),
                          QStringLiteral("--body"), QStringLiteral("PFA Troubleshoot Log file")};
    const QString path = debugLogPath();
    QFile file(path);
    // Opening the file proves that it can be read before it is attached; if that fails, the mail
    // is composed without an attachment.
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const qint64 mebibytes = file.size() / (1024 * 1024);
        VLOG_INFO(QStringLiteral("File size in MB: ") + QString::number(double(mebibytes), 'f', 1));
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    }
    // The address goes last, as a plain argument after the options. When none is configured it is
    // left out, and the user has to enter one.
    const QString recipient = InstallSettings::shared().string(kSupportMailAddressKey);
    if (!recipient.isEmpty())
        arguments << recipient;
    if (!m_composeMail(QStringLiteral("xdg-email"), arguments))
        VLOG_WARNING(QStringLiteral("No mail program to compose the troubleshooting mail"));
}

// Starts the tour without touching the selected row or its page. The flag is raised before the
// work is handed to onMain, so it is set by the time the starter runs.
void AccountSettingsVC::dideviTourBtnAction()
{
    isTourFromSettings = true;
    QPointer<AccountSettingsVC> self(this);
    onMain([self] {
        if (!self)
            return;
        // Controls are disabled before the starter is called. They are enabled again here just
        // when no starter is set; otherwise that is left to code outside this method.
        Utilize::shared().disableControls(self);
        if (self->m_startTour)
            self->m_startTour();
        else
            Utilize::shared().enableControls(self);
    });
}
