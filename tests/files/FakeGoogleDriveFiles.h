/*
 * Plays Google Drive in memory: requests are logged as text in a State and their callbacks run
 * before the request returns. The State lives outside the client because the factory set by
 * install() makes a new client each time, and the test, the factory and the clients must see the
 * same script and log. Folder requests meet in list(), which looks up scripted entries; move,
 * delete and rename answer from the succeed flag. Build the scripted entries with entry() and
 * folder().
 */
#pragma once

#include "files/GoogleDriveFiles.h"

#include <QMap>
#include <QStringList>

#include <memory>

// Records every request; answers at once from scripted listings and outcomes.
class FakeGoogleDriveFiles : public GoogleDriveFiles {
public:
    struct State {
        bool signedIn = true;
        bool signInSucceeds = true;
        int signIns = 0;
        QStringList calls;
        // Listings by folder identifier; "root" for the drive's root, "folders" for every folder.
        QMap<QString, QVariantList> listings;
        // Decides moves, deletes and renames; listings, thumbnails and sign-in do not look at it.
        bool succeed = true;
        // How many times a move completion is delivered.
        int moveAnswers = 1;
    };

    explicit FakeGoogleDriveFiles(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    // Installs a factory whose clients share one state.
    static std::shared_ptr<State> install()
    {
        auto state = std::make_shared<State>();
        // Captures the pointer by value, so the State lives as long as the factory does, even if
        // the test drops its own copy.
        GoogleDriveFiles::setFactory([state] { return std::make_unique<FakeGoogleDriveFiles>(state); });
        return state;
    }

    bool isSignedIn() const override { return m_state->signedIn; }
    void runSigninDrive(Done done) override
    {
        // Sign-ins are counted here and leave no line in calls.
        ++m_state->signIns;
        // Overwrites the old value, so a failed sign-in also signs out a client that was signed
        // in.
        m_state->signedIn = m_state->signInSucceeds;
        done(m_state->signedIn);
    }
    void getFoldersForGoogleDrive(ListingDone done) override { list(QStringLiteral("root"), std::move(done)); }
    void getSubFoldersForGoogleDrive(const QString& identifier, ListingDone done) override
    {
        list(identifier, std::move(done));
    }
    void getOnlyFoldersForGoogleDrive(ListingDone done) override { list(QStringLiteral("folders"), std::move(done)); }
    void downloadThumbnailFromGoogleDrive(const QString& link, const QString&,
                                          std::function<void(bool, const QImage&)> done) override
    {
        m_state->calls << QStringLiteral("thumbnail ") + link;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        done(true, image);
    }
    void moveFileIDForGoogleDrive(const QString& fileID, const QString& folderID,
                                  std::function<void(bool, const QString&)> done) override
    {
        m_state->calls << QStringLiteral("move %1 %2").arg(fileID, folderID);
        // With moveAnswers at 0 the caller never hears back; with 2 it gets the same completion
        // twice, for testing that the second does no harm.
        for (int i = 0; i < m_state->moveAnswers; ++i)
            done(m_state->succeed, m_state->succeed ? QString() : QStringLiteral("drive said no"));
    }
    void deleteFileForGoogleDrive(const QString& fileID, Done done) override
    {
        m_state->calls << QStringLiteral("delete ") + fileID;
        done(m_state->succeed);
    }
    void editFileForGoogleDrive(const QString& fileID, const QString& fileName, Done done) override
    {
        m_state->calls << QStringLiteral("rename %1 %2").arg(fileID, fileName);
        done(m_state->succeed);
    }

    static QVariantMap entry(const QString& name, const QString& fileID, const QString& extension,
                             const QString& thumbnail = QStringLiteral("NOT-PRESENT"))
    {
        return {{QStringLiteral("name"), name},          {QStringLiteral("fileID"), fileID},
                {QStringLiteral("thumbnail"), thumbnail}, {QStringLiteral("fileExtension"), extension},
                {QStringLiteral("starred"), false},        {QStringLiteral("createdTime"), QDateTime::currentDateTime()}};
    }
    static QVariantMap folder(const QString& name, const QString& fileID)
    {
        // A folder is told from a file by this text in place of an extension; entry() uses the
        // same text for a thumbnail that is absent.
        return entry(name, fileID, QStringLiteral("NOT-PRESENT"));
    }

private:
    void list(const QString& id, ListingDone done)
    {
        m_state->calls << QStringLiteral("list ") + id;
        const QVariantList entries = m_state->listings.value(id);
        // An empty listing counts as a failure: an identifier never scripted and one scripted with
        // no entries both answer false with an empty list.
        done(!entries.isEmpty(), entries);
    }
    std::shared_ptr<State> m_state;
};
