// Sorts the Library tab's lists of 10,000 entries with the library's comparators: a local library folder of
// files (date added and name) and 10,000 Google Drive records (created time and name, some without a date).
// Prints each best-of-five time against the target of 100 ms.
#include "library/LibrarySort.h"

#include "store/GlobalObjects.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// Builds two lists of the same length, URLs of real files and in-memory records shaped like Drive
// entries, and sorts each by date and by name through one library call. The drive selected in the
// shared objects is switched between the two pairs of sorts, since the calls themselves name no
// drive. Building the lists is not timed, and a missed target shows in the printed line while the
// exit status stays 0.
constexpr int kRuns = 5;
constexpr double kTargetMs = 100.0;

// Gives the fastest run in milliseconds, or -1 once a run returns a size other than expected,
// which means entries were lost or added.
double bestMs(const std::function<qsizetype()>& run, qsizetype expected)
{
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (run() != expected)
            return -1;
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// A failed measurement arrives as -1 and is printed as MISSED, like a time over the target;
// exactly 100 ms is still ok.
void report(const char* what, double ms)
{
    std::printf("%-44s %8.2f ms  (target <= %.0f ms) %s\n", what, ms, kTargetMs,
                ms >= 0 && ms <= kTargetMs ? "ok" : "MISSED");
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const char* const extensions[] = {".png", ".jpg", ".mov", ".mp4", ".pdf"};
    QVariantList local;
    for (int i = 0; i < count; ++i) {
        const QString path =
            dir.filePath(QStringLiteral("File%1%2").arg((i * 7919) % count).arg(QLatin1String(extensions[i % 5])));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        local.append(QUrl::fromLocalFile(path));
    }
    // A fixed UTC start keeps the records the same from one launch to the next.
    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    QVariantList cloud;
    for (int i = 0; i < count; ++i) {
        QVariantMap record{{QStringLiteral("name"), QStringLiteral("Photo %1.jpg").arg((i * 104729) % count)}};
        // Every fiftieth record has no createdTime, 200 of 10,000, so the date sort also meets
        // missing dates. The others fall within 30 days: record 1 is 7,919 seconds after the base,
        // and record 328 wraps round to 5,432.
        if (i % 50 != 0)
            record.insert(QStringLiteral("createdTime"), base.addSecs((i * 7919) % 2592000));
        cloud.append(record);
    }

    GlobalObjects& objects = GlobalObjects::shared();
    // Must match the list being sorted: this value for the file URLs, the other one before the
    // records.
    objects.userSelectedDrive = QStringLiteral("My Drive");
    std::printf("Library tab sort of %d entries, best of %d\n", count, kRuns);
    report("local files, date added (reads each file)",
           bestMs([&] { return LibrarySort::sorted(local, LibrarySort::kDateAddedTag).size(); }, count));
    report("local files, name", bestMs([&] { return LibrarySort::sorted(local, LibrarySort::kAlphabeticTag).size(); }, count));
    objects.userSelectedDrive = QStringLiteral("G Drive");
    report("Drive records, created time",
           bestMs([&] { return LibrarySort::sorted(cloud, LibrarySort::kDateAddedTag).size(); }, count));
    report("Drive records, name", bestMs([&] { return LibrarySort::sorted(cloud, LibrarySort::kAlphabeticTag).size(); }, count));
    return 0;
}
