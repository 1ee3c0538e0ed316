#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>

// Owns the application's one store, "Kestrel3": an SQLite database in the data folder, opened and migrated on
// first use and kept for the whole run. Every access object works on its connection from the main thread, and
// every change is committed before the operation returns, so there is never unsaved work to lose.
class CoreDataManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kContainerName = "Kestrel3";

    static CoreDataManager& shared();
    // Tests: close the store and forget the instance; the next shared() opens the file below the current home.
    static void resetShared();

    explicit CoreDataManager(const QString& filePath, QObject* parent = nullptr);
    ~CoreDataManager() override;

    static QString defaultFilePath();

    // The store's connection; the first call opens and migrates the database. When opening failed the
    // connection is closed and every query on it fails, which each access operation treats as its empty result.
    QSqlDatabase persistentContainer();
    bool isLoaded();
    // Why the store could not be opened; empty while it is open or not yet asked for.
    QString loadError() const { return m_loadError; }
    QString filePath() const { return m_filePath; }

    // Changes are committed as they are made, so the view context never holds pending edits.
    bool hasChanges() const { return false; }
    // Commits whatever is pending; reports a failure through saveFailed. The sender is ignored.
    bool saveAction(QObject* sender = nullptr);

signals:
    // The shell shows this to the user: the store could not be opened and nothing will be kept.
    void storeLoadFailed(const QString& message);
    void saveFailed(const QString& message);

private:
    bool load();
    bool migrate(QSqlDatabase& db);
    void fail(const QString& message);

    QString m_filePath;
    QString m_connectionName;
    QString m_loadError;
    bool m_loadAttempted = false;
    bool m_loaded = false;
};
