/*
 * Creates one worker pool on first use and shares it between run and runThen for the whole
 * program.
 */
#include "FileWork.h"

#include "core/WorkerQueue.h"

namespace FileWork {

QThreadPool& pool()
{
    static QThreadPool* queue = newWorkerQueue(QStringLiteral("FileOperations"), 2);
    return *queue;
}

void runThen(std::function<void()> work, std::function<void()> done)
{
    pool().start([work = std::move(work), done = std::move(done)] {
        work();
        onMain(done);
    });
}

}
