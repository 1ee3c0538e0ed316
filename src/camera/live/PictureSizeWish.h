#pragma once

#include <QSize>

#include <atomic>

// A receiver's latest PictureReceiver::pictureSizeWanted(), handed from the main thread, where the receiver is
// asked, to the thread that converts the pictures. Any thread may set or read it.
class PictureSizeWish {
public:
    // Empty or invalid: the stream's own size.
    void set(const QSize& wanted);
    QSize wanted() const;

    // The pixel size a picture of a stream of streamSize is converted to for a receiver that wants it drawn at
    // wanted: the largest size with the stream's aspect inside wanted, and never above streamSize; the stream's own
    // size when wanted is empty.
    static QSize pictureSizeFor(const QSize& streamSize, const QSize& wanted);

private:
    // Width in the high half, height in the low one, so both change together.
    std::atomic<quint64> m_wanted{0};
};
