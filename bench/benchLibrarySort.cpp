// Lists a library folder of 10,000 media files and sorts it newest first with the library utilities, against the
// floor of `find -printf '%T@ %p\n' | sort -rn` on the same folder, in the same run (best of five each, warm cache).
// Also prints the folder view's own road (the local drive listing with times read from the open folder, its filter
// and the library's date sort on those times), the older road (a listing that stats, then a date sort that reads every
// file again) and the name sort.
#include "files/DriveAccess.h"
#include "library/LibraryEntries.h"
#include "library/LibrarySort.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>

// Times several ways of listing and sorting one folder of small media files, and divides the
// results by the time of a find and sort pipeline run through the shell. Each way is a callable
// that answers whether it handled all the files, and a shared helper repeats it and keeps the
// fastest run. The name sort works on the list the re-reading road leaves behind, so it has to
// come after it.
extern char** environ;

namespace {
constexpr int kRuns = 5;

// Returns the fastest of kRuns runs in milliseconds, or -1 as soon as one run answers false.
// Taking the minimum drops runs slowed by a cold cache or by other work on the machine.
double bestMs(const std::function<bool()>& run)
{
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Runs the command through sh and waits for it, so the time measured around it includes starting
// the shell. True needs a normal exit with status 0; for a pipeline that is the status of its last
// command.
bool runShell(const QByteArray& command)
{
    const char* argv[] = {"sh", "-c", command.constData(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const char* const extensions[] = {".png", ".jpg", ".mov", ".mp4", ".PNG"};
    // Modification times start 30 days back and are spread over 2,592,000 seconds, which is 30
    // days, so none lies in the future. File 1 is 104,729 seconds, about 29 hours, after the base.
    const QDateTime base = QDateTime::currentDateTime().addDays(-30);
    for (int i = 0; i < count; ++i) {
        QFile file(dir.filePath(QStringLiteral("Screen_%1%2").arg((i * 7919) % count).arg(QLatin1String(extensions[i % 5]))));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("x");
        // The byte has to reach the file before its time is set. Left in the buffer, it would be
        // written when the file closes and move the modification time to now.
        file.flush();
        file.setFileTime(base.addSecs((i * 104729) % 2592000), QFileDevice::FileModificationTime);
    }

    GlobalObjects& objects = GlobalObjects::shared();
    objects.userSelectedDrive = QStringLiteral("My Drive");
    Utilize& utilize = Utilize::shared();

    qsizetype sorted = 0;
    // A run counts only if the sorted list holds as many entries as files were made, so a listing
    // that drops files cannot pass for a fast one.
    const double listAndSortMs = bestMs([&] {
        const Utilize::DatedListing listing = utilize.listLocalMediaFiles(dir.path(), objects.imageFormates,
                                                                          objects.videoFormates);
        sorted = utilize.sortElementsOnDateAdded(listing).size();
        return sorted == count;
    });
    // The doubled backslash leaves \n for find to interpret. %T@ prints the modification time as
    // seconds since the epoch, which sort -rn puts newest first.
    const QByteArray floorCommand = "find " + QFile::encodeName(dir.path()) +
                                    " -maxdepth 1 -type f -printf '%T@ %p\\n' | sort -rn > /dev/null";
    const double floorMs = bestMs([&] { return runShell(floorCommand); });

    const double folderViewMs = bestMs([&] {
        const Utilize::DatedListing listing =
            DriveAccess::shared().fetchDatedLocalFolderContents(QUrl::fromLocalFile(dir.path()));
        const Utilize::DatedListing shown = LibraryEntries::filterFoldersAndMedia(listing, objects.imageFormates,
                                                                                  objects.videoFormates);
        return LibrarySort::sorted(shown, LibrarySort::kDateAddedTag, objects.userSelectedDrive).size() == count;
    });

    // Declared outside the lambda because the name sort below reuses the list from the last run.
    QVariantList media;
    const double rereadMs = bestMs([&] {
        QVariantList items;
        for (const QFileInfo& info : QDir(dir.path()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            items.append(QUrl::fromLocalFile(info.filePath()));
        media = utilize.filterMediaFiles(items, objects.imageFormates, objects.videoFormates);
        return utilize.sortElementsOnDateAdded(media).size() == count;
    });
    const double nameMs = bestMs([&] { return utilize.sortElementsOnAlphabetic(media).size() == count; });

    // Any -1 stops here, before it could turn into a negative ratio.
    if (listAndSortMs < 0 || floorMs < 0 || folderViewMs < 0 || rereadMs < 0 || nameMs < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("%d files, best of %d runs\n", count, kRuns);
    // Milliseconds times 1000 over the count gives microseconds per file: 50 ms for 10,000 files
    // is 5.00.
    std::printf("list with times + date sort: %.1f ms (%.2f us/file)\n", listAndSortMs, listAndSortMs * 1000 / count);
    std::printf("floor, find -printf | sort -rn: %.1f ms\n", floorMs);
    std::printf("ratio to the floor: %.2f (target <= 1.20)\n", listAndSortMs / floorMs);
    std::printf("folder view's road, list + filter + date sort: %.1f ms (%.2f x floor, target <= 1.20)\n",
                folderViewMs, folderViewMs / floorMs);
    std::printf("older road, list then date sort reading every file: %.1f ms (%.2f x floor)\n", rereadMs,
                rereadMs / floorMs);
    std::printf("name sort of the listing: %.1f ms\n", nameMs);
    return 0;
}
