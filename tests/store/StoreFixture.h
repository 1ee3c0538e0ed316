#pragma once

#include "core/Preferences.h"
#include "store/CoreDataManager.h"
#include "store/GlobalObjects.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Every test starts with no store file, fresh shared state and empty preferences.
class StoreFixture : public ::testing::Test {
public:
    // Also for fixtures of their own that need a clean store.
    static void wipe()
    {
        CoreDataManager::resetShared();
        GlobalObjects::resetShared();
        const QString db = CoreDataManager::defaultFilePath();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(db + suffix);
        // Closed first: closing writes what is unwritten.
        const QString preferences = Preferences::shared().filePath();
        Preferences::resetShared();
        QFile::remove(preferences);
    }

protected:
    void SetUp() override { wipe(); }
    void TearDown() override { wipe(); }
};
