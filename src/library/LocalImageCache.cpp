/*
 * Decodes local pictures at reduced size and keeps them in a cost-limited cache shared by all
 * callers. load() looks the picture up under the lock, decodes it with the lock released, then
 * locks again to store it, so a slow decode does not hold up other threads.
 */
#include "LocalImageCache.h"

#include <QFileInfo>
#include <QImageReader>

LocalImageCache& LocalImageCache::shared()
{
    static LocalImageCache cache;
    return cache;
}

LocalImageCache::Result LocalImageCache::load(const QUrl& url)
{
    if (!url.isLocalFile())
        return {{}, QStringLiteral("not a local file: ") + url.toString()};
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // An edited file gets a new modification time and so a new key; its old picture stays under
    // the old key until it is evicted or cleared.
    const QString key = path + u'\n' + QString::number(info.lastModified().toMSecsSinceEpoch());
    {
        QMutexLocker locker(&m_lock);
        if (const QImage* cached = m_images.object(key))
            return {*cached, {}};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Only larger pictures are scaled, keeping their proportions: 4000 x 3000 becomes 480 x 360,
    // while 300 x 200 stays as it is.
    if (size.isValid() && std::max(size.width(), size.height()) > kLongestSide)
        reader.setScaledSize(size.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return {{}, reader.errorString()};
    {
        QMutexLocker locker(&m_lock);
        // The cache takes ownership of the copy. The cost is at least 1, so images under a
        // kilobyte still count towards the limit.
        m_images.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    }
    return {image, {}};
}

void LocalImageCache::clear()
{
    QMutexLocker locker(&m_lock);
    m_images.clear();
}
