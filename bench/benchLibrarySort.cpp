// Lists a library folder of 10,000 media files and sorts it both ways with the library utilities, and prints the
// time per file.
#include "store/GlobalObjects.h"
#include "store/Utilize.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const char* const extensions[] = {".png", ".jpg", ".mov", ".mp4", ".PNG"};
    const QDateTime base = QDateTime::currentDateTime().addDays(-30);
    for (int i = 0; i < count; ++i) {
        QFile file(dir.filePath(QStringLiteral("Screen_%1%2").arg((i * 7919) % count).arg(QLatin1String(extensions[i % 5]))));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("x");
        file.flush();
        file.setFileTime(base.addSecs((i * 104729) % 2592000), QFileDevice::FileModificationTime);
    }

    GlobalObjects& objects = GlobalObjects::shared();
    objects.userSelectedDrive = QStringLiteral("My Drive");
    Utilize& utilize = Utilize::shared();

    QElapsedTimer timer;
    timer.start();
    QVariantList items;
    for (const QFileInfo& info : QDir(dir.path()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        items.append(QUrl::fromLocalFile(info.filePath()));
    const QVariantList media = utilize.filterMediaFiles(items, objects.imageFormates, objects.videoFormates);
    const qint64 listNs = timer.nsecsElapsed();
    timer.restart();
    const QVariantList byDate = utilize.sortElementsOnDateAdded(media);
    const qint64 dateNs = timer.nsecsElapsed();
    timer.restart();
    const QVariantList byName = utilize.sortElementsOnAlphabetic(media);
    const qint64 nameNs = timer.nsecsElapsed();

    const double files = media.size();
    std::printf("files listed: %d (media %d)\n", int(items.size()), int(media.size()));
    std::printf("list + filter: %.2f us/file\n", listNs / 1000.0 / files);
    std::printf("sort by date added: %.2f us/file\n", dateNs / 1000.0 / files);
    std::printf("sort by name: %.2f us/file\n", nameNs / 1000.0 / files);
    std::printf("total: %.2f us/file (%.1f ms for the folder)\n", (listNs + dateNs + nameNs) / 1000.0 / files,
                (listNs + dateNs + nameNs) / 1e6);
    return byDate.size() == media.size() && byName.size() == media.size() ? 0 : 1;
}
