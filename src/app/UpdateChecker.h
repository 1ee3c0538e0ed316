#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

// Reads the appcast feed and tells whether a newer version exists. It only ever offers the newer version's
// release page: nothing it reads is downloaded, installed or run.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString title;
        QString version;          // the machine version compared with ours
        QString displayVersion;   // the version shown to the user
        QUrl releasePage;         // https only; empty when the feed gave none
    };

    explicit UpdateChecker(QNetworkAccessManager* network, QObject* parent = nullptr);

    // The feed address, an installation setting; empty disables checks.
    static QUrl feedURL();

    // Starts one check. interactive tells the screens to report "no update" too.
    void checkForUpdates(bool interactive);
    // Checks without any user interface unless an update is found.
    void checkForUpdatesInBackground() { checkForUpdates(false); }
    void resetUpdateCycle() { m_checks = 0; }
    void setAutomaticallyChecksForUpdates(bool on) { m_automatic = on; }
    bool automaticallyChecksForUpdates() const { return m_automatic; }
    void setSendsSystemProfile(bool on) { m_sendsProfile = on; }
    int checksStarted() const { return m_checks; }

    // The newest item of an appcast document newer than currentVersion.
    static std::optional<Item> newestItem(const QByteArray& appcast, const QString& currentVersion, bool* ok = nullptr);
    // Numeric, dot-separated comparison: <0, 0, >0.
    static int compareVersions(const QString& a, const QString& b);

Q_SIGNALS:
    void didFindValidUpdate(const UpdateChecker::Item& item, bool interactive);
    void updaterDidNotFindUpdate(bool interactive);
    void checkFailed(const QString& reason, bool interactive);

private:
    QNetworkAccessManager* m_network;
    bool m_automatic = false;
    bool m_sendsProfile = false;
    int m_checks = 0;
};
