/*
 * Owns the SQLite connection of the store and opens it on first request. That request runs load
 * once: create the folder, open the file, switch on write-ahead logging, check integrity, then
 * migrate the schema. A failure is remembered, logged and emitted, and the same instance does not
 * try again. Callers get a connection handle either way, so isLoaded tells whether the store can
 * be used. After resetShared, the next shared call starts over with a new instance.
 */
#include "CoreDataManager.h"

#include <QCoreApplication>

#include "StoreTransaction.h"
#include "core/Paths.h"
#include "core/Singleton.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {
std::unique_ptr<CoreDataManager>& instance()
{
    static std::unique_ptr<CoreDataManager> manager;
    return manager;
}

// Qt registers connections by name across the process, and adding a name twice replaces the
// earlier one. The serial keeps two managers apart: the first name ends in -1, the next in -2.
int connectionSerial()
{
    static int serial = 0;
    return ++serial;
}

// Version 1: the six entities. Each later version appends one script; a store is brought forward one step at a
// time inside one transaction per step.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE Camera (
    id INTEGER PRIMARY KEY,
    udn TEXT, name TEXT, model TEXT, ipAddress TEXT, ssid TEXT, location TEXT, serialNo TEXT,
    macAddress TEXT, version TEXT, isFavourite INTEGER NOT NULL DEFAULT 0, bssid TEXT, bitRate TEXT);
CREATE INDEX CameraUdn ON Camera(udn);
CREATE TABLE Users (
    id INTEGER PRIMARY KEY,
    driveType TEXT,
    email TEXT NOT NULL,
    emailKey TEXT NOT NULL UNIQUE,
    logout INTEGER NOT NULL DEFAULT 0,
    name TEXT, password TEXT, schoolName TEXT, schoolLocation TEXT, subject TEXT, teacherof TEXT);
CREATE TABLE Files (
    id INTEGER PRIMARY KEY,
    createdDateTime INTEGER, drivetype TEXT, identifier TEXT, isFavourite INTEGER NOT NULL DEFAULT 0,
    modifiedDateTime INTEGER, parentID TEXT, url TEXT, fileExtension TEXT,
    isQuickAcess INTEGER NOT NULL DEFAULT 0, name TEXT,
    user INTEGER REFERENCES Users(id) ON DELETE CASCADE);
CREATE INDEX FilesUserIdentifier ON Files(user, identifier);
CREATE TABLE Favorite (
    id INTEGER PRIMARY KEY, driveType TEXT, identifier TEXT,
    user INTEGER REFERENCES Users(id) ON DELETE CASCADE);
CREATE TABLE CameraFav (id INTEGER PRIMARY KEY, identifier TEXT, cameraName TEXT, ipAddress TEXT);
CREATE TABLE DriveType (
    id INTEGER PRIMARY KEY, type TEXT, rootDrive TEXT,
    user INTEGER REFERENCES Users(id) ON DELETE CASCADE);
)sql",
};
// Adding a script without raising kSchemaVersion, or the reverse, stops the build.
static_assert(std::size(kMigrations) == CoreDataManager::kSchemaVersion);

bool execScript(QSqlDatabase& db, const QString& script, QString* error)
{
    // The SQLite driver runs one statement per exec, hence the split. It cuts at every semicolon,
    // so a script must not contain one inside a string, comment or trigger body.
    for (const QString& statement : script.split(u';', Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

// A failed statement and one without rows both give an invalid QVariant, which callers read as an
// empty string or 0.
QVariant pragma(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement) || !query.next())
        return {};
    return query.value(0);
}
}

CoreDataManager& CoreDataManager::shared()
{
    auto& manager = instance();
    if (!manager) {
        manager = std::make_unique<CoreDataManager>(defaultFilePath());
        // Close the database while Qt SQL still exists: static destruction comes after it is gone.
        static const bool closesAtExit = [] {
            // Runs while QCoreApplication is being destroyed. It is registered once and clears
            // whichever manager is current then, so one made after resetShared is covered too.
            qAddPostRoutine([] { instance().reset(); });
            return true;
        }();
        Q_UNUSED(closesAtExit);
    }
    return *manager;
}

void CoreDataManager::resetShared()
{
    instance().reset();
}

QString CoreDataManager::defaultFilePath()
{
    return QDir(Paths::dataDir()).filePath(QStringLiteral("%1.sqlite").arg(QLatin1String(kContainerName)));
}

CoreDataManager::CoreDataManager(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_connectionName(QStringLiteral("%1-%2").arg(QLatin1String(kContainerName)).arg(connectionSerial()))
{
}

CoreDataManager::~CoreDataManager()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            // The inner scope ends this handle before removeDatabase, which needs the connection
            // to be out of use. Passing false looks it up without opening it.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QSqlDatabase CoreDataManager::persistentContainer()
{
    if (!m_loadAttempted) {
        // Set before load, so that a slot on storeLoadFailed asking for the connection does not
        // start a second load.
        m_loadAttempted = true;
        m_loaded = load();
    }
    return QSqlDatabase::database(m_connectionName, false);
}

bool CoreDataManager::isLoaded()
{
    persistentContainer();
    return m_loaded;
}

void CoreDataManager::fail(const QString& message)
{
    m_loadError = message;
    VLOG_ERROR(QStringLiteral("Unresolved error ") + message);
    emit storeLoadFailed(message);
}

bool CoreDataManager::load()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!db.isValid()) {
        fail(QStringLiteral("The SQLite driver is not available"));
        return false;
    }
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        fail(QStringLiteral("Could not create the folder %1").arg(info.absolutePath()));
        return false;
    }
    db.setDatabaseName(m_filePath);
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        fail(db.lastError().text());
        return false;
    }
    // WAL with full sync: a process killed mid-write keeps every committed transaction and drops the open one.
    if (pragma(db, QStringLiteral("PRAGMA journal_mode=WAL")).toString().toLower() != QLatin1String("wal")) {
        db.close();
        fail(QStringLiteral("The store %1 cannot use write-ahead logging").arg(m_filePath));
        return false;
    }
    pragma(db, QStringLiteral("PRAGMA synchronous=FULL"));
    pragma(db, QStringLiteral("PRAGMA foreign_keys=ON"));
    const QString check = pragma(db, QStringLiteral("PRAGMA quick_check")).toString();
    if (check != QLatin1String("ok")) {
        db.close();
        fail(QStringLiteral("The store %1 is damaged: %2").arg(m_filePath, check.isEmpty() ? QStringLiteral("not a database") : check));
        return false;
    }
    if (!migrate(db)) {
        db.close();
        return false;
    }
    m_loadError.clear();
    return true;
}

bool CoreDataManager::migrate(QSqlDatabase& db)
{
    const int version = pragma(db, QStringLiteral("PRAGMA user_version")).toInt();
    if (version > kSchemaVersion) {
        fail(QStringLiteral("The store %1 was written by a newer version of the application (schema %2)")
                 .arg(m_filePath)
                 .arg(version));
        return false;
    }
    // The stored version counts the steps already applied: a new file reports 0 and starts at
    // kMigrations[0], while a file at kSchemaVersion skips the loop.
    for (int step = version; step < kSchemaVersion; ++step) {
        StoreTransaction transaction(db);
        QString error;
        if (!transaction.isOpen()) {
            fail(transaction.lastError());
            return false;
        }
        if (!execScript(db, QString::fromUtf8(kMigrations[step]), &error)) {
            fail(QStringLiteral("Schema step %1 failed: %2").arg(step + 1).arg(error));
            return false;
        }
        QSqlQuery setVersion(db);
        // The version is written in the same transaction as the step's tables, so a process killed
        // before the commit leaves neither and the step runs again at the next start.
        if (!setVersion.exec(QStringLiteral("PRAGMA user_version=%1").arg(step + 1)) || !transaction.commit()) {
            fail(QStringLiteral("Schema step %1 could not be saved: %2").arg(step + 1).arg(db.lastError().text()));
            return false;
        }
    }
    return true;
}

bool CoreDataManager::saveAction(QObject* /*sender*/)
{
    QSqlDatabase db = persistentContainer();
    if (!m_loaded)
        return false;
    // A connection left inside a transaction is the only pending work there can be.
    QSqlQuery query(db);
    // Outside a transaction SQLite rejects COMMIT with a "no transaction" message; that counts as
    // success because nothing was pending.
    if (!query.exec(QStringLiteral("COMMIT")) && !query.lastError().text().contains(QLatin1String("no transaction"))) {
        emit saveFailed(query.lastError().text());
        return false;
    }
    return true;
}
