#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// Thumbnails of the split-screen file list, made off the main thread: each request runs on its own "LoadingQueue"
// worker and answers on the main thread, dropped when context is gone.
namespace SplitThumbnails {
// An image file, scaled down to fit maxSide; a null image and the reason when it cannot be read.
void loadImage(const QUrl& url, int maxSide, const QObject* context,
               std::function<void(const QImage& image, const QString& error)> done);
// A picture file at its full size, turned upright and in the format tiles draw as they are.
void loadPicture(const QUrl& url, const QObject* context, std::function<void(const QImage& image, const QString& error)> done);
// The frame of a movie at 0.1 s, turned upright as the stream asks; a null image when none can be made.
void loadVideoFrame(const QUrl& url, int maxSide, const QObject* context, std::function<void(const QImage& image)> done);
// The same frame, synchronously on the caller's thread.
QImage videoFrame(const QString& path, double seconds = 0.1);
}
