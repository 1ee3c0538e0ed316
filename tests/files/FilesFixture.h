/*
 * Gives each test a library on disk and an account in the store, then points GlobalObjects at
 * both, so the code under test finds a user with a selected drive. The helpers create files below
 * root, attach rows to their paths and read those rows back, which lets a test compare disk and
 * store after an operation. A derived SetUp() must call this one before using root, which is empty
 * until then.
 */
#pragma once

#include "store/StoreFixture.h"
#include "support/TestEnvironment.h"

#include "core/NotificationCenter.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// A library folder of its own in a temporary folder, one signed-in account with rows to check, "My Drive" shown.
class FilesFixture : public StoreFixture {
protected:
    static inline const QString kEmail = QStringLiteral("ann@example.org");

    void SetUp() override
    {
        StoreFixture::SetUp();
        NotificationCenter::resetShared();
        // A fatal assertion leaves SetUp() here and keeps the test body from running, so no test
        // works on a half-built library.
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path() + QStringLiteral("/Velmo");
        ASSERT_TRUE(QDir().mkpath(root));
        // The account uses kEmail because the row helpers below write and fetch under that
        // address.
        ASSERT_EQ(ManagedObjects::shared().entityDescriptionValues("Users", "n", kEmail, "pw", "My Drive", false),
                  QStringLiteral("Success"));
        GlobalObjects& objects = GlobalObjects::shared();
        objects.emailString = kEmail;
        objects.userSelectedDrive = QStringLiteral("My Drive");
        objects.qorxFolderPath = QUrl::fromLocalFile(root);
    }

    // Makes the file (and its folders) below the library root; returns its absolute path.
    QString file(const QString& relative, const QByteArray& content = "x")
    {
        const QString path = root + QLatin1Char('/') + relative;
        // Creates the parent folders only: for "Trips/Day1/a.png" that is Trips/Day1.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // EXPECT, since the ASSERT macros return without a value and cannot be used in a function
        // that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QString folder(const QString& relative)
    {
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(path);
        return path;
    }
    QString at(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    void favourite(const QString& path)
    {
        // A fixed time, a day before the one in quickAccess(). The path fills several arguments,
        // so a test can check that fields such as url and parentID follow a move.
        const QDateTime t(QDate(2026, 3, 1), QTime(9, 0));
        FilesManagedObject::shared().favoriteEntity(t, "My Drive", path, true, t, path, kEmail, path, ".png", path);
    }
    void quickAccess(const QString& path)
    {
        const QDateTime t(QDate(2026, 3, 2), QTime(9, 0));
        // After favourite() on the same path this marks the same row: the move and rename tests
        // expect one row carrying both flags.
        FilesManagedObject::shared().qucikAccess(t, "My Drive", path, true, t, path, kEmail, path, ".png", path);
    }
    // The account's rows with this identifier.
    QList<Files> rows(const QString& path)
    {
        return FilesManagedObject::shared().fetchFiles(kEmail, true, path, false, false);
    }
    QList<Files> allRows() { return FilesManagedObject::shared().fetchFiles(kEmail, false, {}, false, false); }

    // Counts posts of each notification name while the fixture lives.
    QStringList posted;
    // A name posted twice appears twice in posted, in order of delivery.
    void recordPosts(const QStringList& names)
    {
        for (const QString& name : names)
            NotificationCenter::shared().addObserver(name, &m_context,
                                                     [this](const Notification& n) { posted << n.name; });
    }

    QString root;

private:
    // Deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    QObject m_context;
};
