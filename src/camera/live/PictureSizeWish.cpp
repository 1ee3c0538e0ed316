#include "PictureSizeWish.h"

#include <algorithm>
#include <cmath>

void PictureSizeWish::set(const QSize& wanted)
{
    m_wanted.store(wanted.isValid() ? (quint64(quint32(wanted.width())) << 32) | quint32(wanted.height()) : 0);
}

QSize PictureSizeWish::wanted() const
{
    const quint64 wanted = m_wanted.load();
    return QSize(int(wanted >> 32), int(wanted & 0xffffffffu));
}

QSize PictureSizeWish::pictureSizeFor(const QSize& streamSize, const QSize& wanted)
{
    if (wanted.isEmpty() || streamSize.isEmpty())
        return streamSize;
    const double scale = std::min(double(wanted.width()) / streamSize.width(),
                                  double(wanted.height()) / streamSize.height());
    if (scale >= 1.0)
        return streamSize;
    // An odd width makes the scaler take its slow path, about three times the cost; the height follows the width,
    // so both sides share one ratio to the stream.
    const int width = std::max(2, int(std::lround(streamSize.width() * scale)) & ~1);
    const int height = std::max(1, int(std::lround(double(streamSize.height()) * width / streamSize.width())));
    return QSize(width, height);
}
