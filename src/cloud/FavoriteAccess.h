#pragma once

#include "GoogleAPIDelegate.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class DataProvider;
class GlobalObjects;

// Gathers the favourite files the live window offers in its split screen. On Google Drive they are the starred
// files, written into the library session's two split-screen lists (all of them, and at most 12 starred); on the local
// drive they are the account's favourite rows, whose identifiers land in favoriteList. One Drive has none.
// Main thread.
class FavoriteAccess : public QObject, public GoogleAPIDelegate {
    Q_OBJECT
public:
    static constexpr int kSplitScreenLimit = 12;

    // objects: the library session whose drive choice is read and whose split-screen lists are written.
    explicit FavoriteAccess(GlobalObjects& objects);
    ~FavoriteAccess() override;

    // isFromCamera: the live window asks, for the default drive's starred images; otherwise the drive the library
    // shows, for all its starred files.
    void fetchFavorite(bool isFromCamera);

    void getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure) override;
    void getGoogleDriveFileNames(const QVariantList& records) override;

    QStringList favoriteList;

private:
    DataProvider& dataProvider();
    // afterWalk (optional) runs on the main thread after the last append.
    void buildSplitScreenLists(const QVariantList& records, std::function<void()> afterWalk = {});
    void fetchLocalFavorites();

    GlobalObjects& m_objects;
    std::unique_ptr<DataProvider> m_dataProvider;
};
