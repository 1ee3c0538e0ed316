#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include "camera/wifi/UPnPDiscoveryDelegate.h"

class TroubleShootConnection;
class TroubleShootDiscovery;

// What the troubleshooting page runs while it is shown with troubleshooting logging on: a fresh log file, a
// camera search whose finds go into the log, and after 10 s a walk that opens the command connection to each
// camera found, one every 5 s, so the connection writes its protocol lines into the same log. The log is read
// back every second for the display. Everything runs on the main thread.
class TroubleShootWalk : public QObject, public UPnPDiscoveryDelegate {
    Q_OBJECT
public:
    TroubleShootWalk(TroubleShootDiscovery* discovery, TroubleShootConnection* connection, QObject* parent = nullptr);
    ~TroubleShootWalk() override;

    // The start sequence; does nothing while "isLoggingEnabled" is off.
    void start();
    // Leaving the page: logging off, the connection closed, every timer and the search stopped.
    void stop();

    void wifiDeviceAddedWithDeviceInfo(const QVariantMap& deviceInfo) override;

    // "dd-MM-yyyy_HH-mm-ss" + "Velmo.txt" for that moment.
    static QString logFileNameFor(const QDateTime& moment);
    // The log text of one camera found.
    static QString deviceLogText(const QVariantMap& deviceInfo);

    const QList<QVariantMap>& arrDevices() const { return m_arrDevices; }
    int index() const { return m_index; }
    bool startedConnection() const { return m_startedConnection; }
    QString logFileName() const { return m_logFileName; }
    bool isRunning() const;
    const QTimer& logTimer() const { return m_logTimer; }
    const QTimer& loggerTimer() const { return m_loggerTimer; }

    // Reads the log file back; an empty text when it is missing or unreadable.
    QString readLog();

Q_SIGNALS:
    void logTextChanged(const QString& text);

private:
    void discoverySummary();
    void connectNext();
    void refreshLog();

    TroubleShootDiscovery* m_discovery;
    TroubleShootConnection* m_connection;
    QList<QVariantMap> m_arrDevices;
    QTimer m_summaryTimer;
    QTimer m_logTimer;
    QTimer m_loggerTimer;
    QString m_logFileName;
    int m_index = 0;
    bool m_startedConnection = false;
};
