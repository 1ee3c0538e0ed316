// Lists a library folder of 10,000 files through the local drive folder service and sorts the listing by name and
// by date added as the move browser does; prints the times. Target: list and sort within 100 ms.
#include "files/DriveAccess.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Fills a temporary folder with numbered entries, then times three calls on it in five passes: the
// folder listing, the name sort and the date sort. Both sorts get the same list, built from that
// pass's listing outside the timers. A pass whose sorts change the number of entries ends the
// program with 1 before any figure is printed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int runs = 5;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Mostly media, some folders, some files the library does not list.
    const char* const extensions[] = {".png", ".jpg", ".mov", ".mp4", ".PNG", ".pdf", ".txt", ""};
    // With the default count, 7919 shares no factor with 10,000, so every number comes up once, in
    // scrambled order: i = 1 gives 7919, i = 2 gives 5838.
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Screen_%1%2").arg((i * 7919) % count).arg(QLatin1String(extensions[i % 8]));
        // Every eighth entry is a folder without an extension, 1,250 of 10,000; i = 7 makes
        // Screen_5433.
        if (i % 8 == 7) {
            QDir().mkpath(dir.filePath(name));
            continue;
        }
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("x");
    }
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("My Drive");
    const QUrl folder = QUrl::fromLocalFile(dir.path());

    QList<double> listMs, nameMs, dateMs;
    qsizetype listed = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<QUrl> urls = DriveAccess::shared().fetchLocalFolderContents(folder);
        listMs << timer.nsecsElapsed() / 1e6;
        QVariantList items;
        items.reserve(urls.size());
        for (const QUrl& url : urls)
            items.append(url);
        listed = items.size();
        // Restarting here keeps the conversion to variants out of the sort's time.
        timer.restart();
        const QVariantList byName = Utilize::shared().sortElementsOnAlphabetic(items);
        nameMs << timer.nsecsElapsed() / 1e6;
        timer.restart();
        const QVariantList byDate = Utilize::shared().sortElementsOnDateAdded(items);
        dateMs << timer.nsecsElapsed() / 1e6;
        if (byName.size() != listed || byDate.size() != listed)
            return 1;
    }
    // Takes its list by value, so sorting leaves the caller's order alone. Five times give index
    // 2: 9, 4, 7, 5, 6 yield 6. The list must not be empty.
    const auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };
    std::printf("folder entries: %d, listed: %d (median of %d runs)\n", count, int(listed), runs);
    std::printf("list through DriveAccess: %.1f ms\n", median(listMs));
    std::printf("sort by name: %.1f ms\n", median(nameMs));
    std::printf("sort by date added: %.1f ms\n", median(dateMs));
    std::printf("list + sort by name: %.1f ms; list + sort by date: %.1f ms (target <= 100 ms)\n",
                median(listMs) + median(nameMs), median(listMs) + median(dateMs));
    return 0;
}
