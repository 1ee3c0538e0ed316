/*
 * Paints a repeatable picture from a seed and can save it to a path. Hues, sizes and positions
 * come from one generator in a fixed order, so adding or moving a draw changes what a seed gives.
 * The caption takes no random numbers: the shapes are the same with or without it.
 */
#include "TestPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

QImage TestPictures::scene(const QSize& size, int seed, const QString& caption)
{
    QImage image(size, QImage::Format_RGB32);
    // The product wraps at 32 bits; as the factor is odd, different seeds still start the
    // generator differently.
    QRandomGenerator random(quint32(seed) * 2654435761u + 1);
    const auto hue = [&random] { return int(random.bounded(360)); };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor::fromHsv(hue(), 90, 240));
    background.setColorAt(1, QColor::fromHsv(hue(), 160, 120));
    painter.fillRect(image.rect(), background);
    const int extent = std::min(size.width(), size.height());
    for (int i = 0; i < 6; ++i) {
        painter.setBrush(QColor::fromHsv(hue(), 200, 230));
        painter.setPen(QPen(Qt::black, std::max(1, extent / 100)));
        // With an extent of 240, w runs from 30 to 109, so the box fits inside the image.
        const int w = extent / 8 + int(random.bounded(std::max(1, extent / 3)));
        const QRect box(int(random.bounded(std::max(1, size.width() - w))),
                        int(random.bounded(std::max(1, size.height() - w))), w, w);
        if (i % 2)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box, w / 6, w / 6);
    }
    if (!caption.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(std::max(8, extent / 10));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(image.rect().adjusted(extent / 20, 0, 0, -extent / 20), Qt::AlignLeft | Qt::AlignBottom,
                         caption);
    }
    return image;
}

bool TestPictures::write(const QString& path, const QSize& size, int seed, const QString& caption)
{
    return scene(size, seed, caption).save(path);
}
