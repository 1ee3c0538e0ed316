/*
 * Runs a troubleshooting session on three timers. start() names a new log and begins a search;
 * discovery then calls wifiDeviceAddedWithDeviceInfo(), which logs each new camera and appends it
 * to m_arrDevices. discoverySummary() fires once and starts the repeating timer behind
 * connectNext(), which takes one list entry per tick through m_index. Meanwhile refreshLog() keeps
 * sending out the log text until stop(). m_startedConnection closes the list to new cameras once
 * the walk has begun.
 */
#include "TroubleShootWalk.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <cstdio>

#include "TroubleShootConnection.h"
#include "TroubleShootDiscovery.h"
#include "core/DebugLog.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"

namespace {
constexpr double kSummarySeconds = 10.0;
// The first connection comes one full interval after the summary: two cameras are tried at 15 s
// and 20 s, and the tick at 25 s ends the walk.
constexpr double kWalkSeconds = 5.0;
constexpr double kRefreshSeconds = 1.0;

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

bool loggingEnabled()
{
    return Preferences::shared().boolForKey(key(PreferenceKeys::kIsLoggingEnabled));
}

// The value as a teacher reads it on the troubleshooting page; a camera that left it out says so in words.
QString field(const QVariantMap& info, const char* name)
{
    const QString value = info.value(QLatin1String(name)).toString();
    return value.isEmpty() ? QStringLiteral("(not reported)") : value;
}

// One camera, however often the search reports it.
QString identity(const QVariantMap& info)
{
    const QString udn = info.value(QStringLiteral("deviceUDID")).toString();
    // Reports with neither a udn nor an address all become "ip:" and so count as one camera.
    return udn.isEmpty() ? QStringLiteral("ip:") + info.value(QStringLiteral("deviceIPAddress")).toString() : udn;
}
}

TroubleShootWalk::TroubleShootWalk(TroubleShootDiscovery* discovery, TroubleShootConnection* connection,
                                   QObject* parent)
    : QObject(parent)
    , m_discovery(discovery)
    , m_connection(connection)
{
    // Only the summary is single-shot; the other two repeat until stopped. Connecting here and not
    // in start() keeps a second start() from running each slot twice per tick.
    m_summaryTimer.setSingleShot(true);
    connect(&m_summaryTimer, &QTimer::timeout, this, &TroubleShootWalk::discoverySummary);
    connect(&m_logTimer, &QTimer::timeout, this, &TroubleShootWalk::connectNext);
    connect(&m_loggerTimer, &QTimer::timeout, this, &TroubleShootWalk::refreshLog);
}

TroubleShootWalk::~TroubleShootWalk()
{
    if (m_discovery && m_discovery->isDelegate(this))
        m_discovery->setDelegate(nullptr);
}

QString TroubleShootWalk::logFileNameFor(const QDateTime& moment)
{
    // The suffix is added after formatting because toString() would read its "m" and "t" as minute
    // and time zone fields.
    return moment.toString(QStringLiteral("dd-MM-yyyy_HH-mm-ss")) + QStringLiteral("Velmo.txt");
}

QString TroubleShootWalk::deviceLogText(const QVariantMap& info)
{
    return QStringLiteral("\n Cam Name:") + field(info, "deviceName") + QStringLiteral(" \n Cam IP address: ") +
           field(info, "deviceIPAddress") + QStringLiteral(" \n Cam udn:") + field(info, "deviceUDID") +
           QStringLiteral(" \n Cam Location:") + field(info, "deviceLocation") + QStringLiteral(" \n");
}

bool TroubleShootWalk::isRunning() const
{
    // The refresh timer runs from start() to stop(), so this stays true after the last camera has
    // been tried.
    return m_summaryTimer.isActive() || m_logTimer.isActive() || m_loggerTimer.isActive();
}

void TroubleShootWalk::start()
{
    if (!loggingEnabled())
        return;
    m_discovery->setDelegate(this);
    removeDebugLogFiles();
    auto& prefs = Preferences::shared();
    prefs.setValue(key(PreferenceKeys::kLoggingFileName), logFileNameFor(QDateTime::currentDateTime()));
    prefs.synchronize();
    printLog({QStringLiteral("=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=")}, LogLevel::Qorx);
    printLog({QStringLiteral("-:Discovering devices:-")}, LogLevel::Qorx);

    m_discovery->clearDevices();
    m_arrDevices.clear();
    m_index = 0;
    m_startedConnection = false;
    // On a restart, an earlier walk still ticking would connect before the new search has had its
    // 10 s.
    m_logTimer.stop();
    m_discovery->setDelegate(this);
    m_discovery->discoverDevices();

    m_summaryTimer.start(Timing::ms(kSummarySeconds));
    m_loggerTimer.start(Timing::ms(kRefreshSeconds));
}

void TroubleShootWalk::stop()
{
    auto& prefs = Preferences::shared();
    prefs.setValue(key(PreferenceKeys::kIsLoggingEnabled), false);
    prefs.synchronize();
    m_connection->disconnectCamera();
    m_startedConnection = false;
    // The page's timers end with the page; the search too, when the page still owns it.
    m_summaryTimer.stop();
    m_logTimer.stop();
    m_loggerTimer.stop();
    // The delegate may belong to another page by now; its search is then left running.
    if (m_discovery->isDelegate(this)) {
        m_discovery->setDelegate(nullptr);
        m_discovery->stopDiscovery();
    }
}

void TroubleShootWalk::wifiDeviceAddedWithDeviceInfo(const QVariantMap& deviceInfo)
{
    if (!loggingEnabled() || m_startedConnection)
        return;
    // Discovery reports a camera once per answer (search and gateway probe alike); each is tried once.
    const QString id = identity(deviceInfo);
    for (const QVariantMap& known : std::as_const(m_arrDevices))
        if (identity(known) == id)
            return;
    m_arrDevices.append(deviceInfo);
    printLog({deviceLogText(deviceInfo)}, LogLevel::Qorx);
}

void TroubleShootWalk::discoverySummary()
{
    printLog({m_arrDevices.size(), QStringLiteral("devices found.")}, LogLevel::Qorx);
    m_logTimer.start(Timing::ms(kWalkSeconds));
}

void TroubleShootWalk::connectNext()
{
    if (m_index >= m_arrDevices.size()) {
        m_logTimer.stop();
        return;
    }
    // Set at the first tick and not at the summary: a camera reported between 10 s and 15 s is
    // still listed and tried, though the logged count lacks it.
    m_startedConnection = true;
    const QVariantMap& device = m_arrDevices.at(m_index);
    ++m_index;
    const QString ip = device.value(QStringLiteral("deviceIPAddress")).toString();
    if (ip.isEmpty()) {
        printLog({QStringLiteral("No IP address for"), field(device, "deviceName")}, LogLevel::Qorx);
        return;
    }
    m_connection->connectToCamera(ip, device.value(QStringLiteral("deviceMacAddress")).toString());
}

QString TroubleShootWalk::readLog()
{
    m_logFileName = Preferences::shared().stringForKey(key(PreferenceKeys::kLoggingFileName));
    const QString path = debugLogPath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::puts("Error! - This file doesn't contain any text.");
        std::fflush(stdout);
        return {};
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    // decode() returns a lazy object that only views the bytes of readAll(). Naming the type
    // QString converts it within this statement, while those bytes still exist; auto would leave
    // it dangling.
    const QString text = decoder.decode(file.readAll());
    return text;
}

void TroubleShootWalk::refreshLog()
{
    Q_EMIT logTextChanged(readLog());
}
