#include "StillWriter.h"

#include "core/ImageHelpers.h"
#include "core/MainThread.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/WorkerQueue.h"
#include "store/AppFolders.h"
#include "store/Utilize.h"

#include <QDir>
#include <QPointer>
#include <QThreadPool>

namespace {
// One writer thread: stills land in the order they were taken, and a same-second name is decided in that order.
QThreadPool& captureWrites()
{
    static QThreadPool* pool = newWorkerQueue(QStringLiteral("CaptureWrites"), 1);
    return *pool;
}
}

StillWriter::StillWriter(Timestamp timestamp) : m_timestamp(std::move(timestamp))
{
}

QString StillWriter::extension()
{
    return Preferences::shared().integerForKey(QLatin1String(PreferenceKeys::kImageFileFormat)) == 1
        ? QStringLiteral(".png")
        : QStringLiteral(".jpg");
}

QString StillWriter::fileName() const
{
    const QString stamp = m_timestamp ? m_timestamp() : Utilize::shared().captureTimestamp();
    return QStringLiteral("Screen_") + stamp + extension();
}

QUrl StillWriter::nextStillURL() const
{
    const QString folder = libraryScreensCaptureFolder();
    if (folder.isEmpty())
        return {};
    return QUrl::fromLocalFile(QDir(folder).filePath(fileName()));
}

void StillWriter::write(const QImage& image, const QUrl& url, const QObject* context,
                        std::function<void(bool)> done) const
{
    if (image.isNull() || !url.isLocalFile()) {
        onMain(context, [done = std::move(done)] { done(false); });
        return;
    }
    const QString path = url.toLocalFile();
    // The guard is made here, on the main thread; the worker only carries it back.
    QPointer<const QObject> guard(context);
    captureWrites().start([image, path, guard = std::move(guard), done = std::move(done)]() mutable {
        // The content is what the name says: JPEG under ".jpg", PNG otherwise.
        const char* format = path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ? "JPEG" : "PNG";
        const bool written = imageWrite(image, path, format, PngWriteOption::withoutOverwriting);
        onMain([guard = std::move(guard), done = std::move(done), written] {
            if (guard)
                done(written);
        });
    });
}
