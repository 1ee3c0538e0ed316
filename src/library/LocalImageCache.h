#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <optional>

// The image cache of the library cells: a local picture decoded once, at a size fit for a cell, and kept by path
// and modification time so a picture already loaded is not read from disk again. load() may run on any thread.
class LocalImageCache {
public:
    static LocalImageCache& shared();

    struct Result {
        QImage image;
        QString error;  // empty on success
    };
    Result load(const QUrl& url);
    void clear();

    static constexpr int kLongestSide = 480;

private:
    QMutex m_lock;
    QCache<QString, QImage> m_images{64 * 1024};  // cost in kilobytes
};
