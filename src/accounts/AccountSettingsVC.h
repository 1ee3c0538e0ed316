#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

#include "HubWebPage.h"

class GlobalObjects;
class QLabel;
class QPushButton;

// The Settings tab: eight rows (Accounts, Drives, Help, Troubleshoot, the tour, Privacy Policy, Terms of Service,
// Version) beside a page area. Choosing a row shows its page; Troubleshoot first asks what to record or send and
// the tour row starts the tour over the home window.
class AccountSettingsVC : public QWidget {
    Q_OBJECT
public:
    enum Row { Accounts, Drives, Help, Troubleshoot, Tour, PrivacyPolicy, TermsOfService, Version, RowCount };

    // Installation settings: the documents' addresses and the troubleshooting mail's recipient.
    static const QString kHelpURLKey;
    static const QString kTermsURLKey;
    static const QString kPolicyURLKey;
    static const QString kSupportMailAddressKey;

    // Set when the tour has been started from the hub; never lowered during the run.
    static bool isTourFromSettings;

    // webPages makes the Help, Privacy Policy and Terms of Service pages; without it they offer their address.
    explicit AccountSettingsVC(GlobalObjects& globals, HubWebPage::Factory webPages = {}, QWidget* parent = nullptr);

    // What the hub asks of the home window around it.
    void setTourStarter(std::function<void()> start) { m_startTour = std::move(start); }
    void setCamerasTabSwitch(std::function<void()> show) { m_showCameras = std::move(show); }
    // How the troubleshooting mail is handed to the desktop: program and arguments. Tests replace it.
    using MailComposer = std::function<bool(const QString& program, const QStringList& arguments)>;
    void setMailComposer(MailComposer composer) { m_composeMail = std::move(composer); }

    Q_INVOKABLE void accountsAction();
    void drivesAction();
    void helpGuideAction();
    void troubleShootBtnAction();
    void dideviTourBtnAction();
    void privacyPolicyBtnAction();
    void termsOfServiceBtnAction();
    void versionAction();
    void sendMail();

    // The page of the row shown now.
    Row selectedRow() const;
    QWidget* page(Row row) const { return m_pages[row]; }
    QWidget* indicator(Row row) const { return m_indicators[row]; }
    QPushButton* rowButton(Row row) const { return m_buttons[row]; }
    HubWebPage* webPage(Row row) const;
    // The AP-mode log's file name for a moment: "dd-MM-yyyy_HH-mm-ss" then "Velmo.txt".
    static QString apLogFileName(const QDateTime& at);

private:
    GlobalObjects& m_globals;
    QWidget* makePage(Row row);
    HubWebPage* makeWebPage(const QString& title, const QString& objectName);
    void select(Row row);
    void showTroubleshootPage();

    QList<QWidget*> m_pages;
    QList<QWidget*> m_indicators;
    QList<QPushButton*> m_buttons;
    std::function<void()> m_startTour;
    std::function<void()> m_showCameras;
    MailComposer m_composeMail;
    HubWebPage::Factory m_makeWebPage;
};
