#include "FileWork.h"

namespace FileWork {

QThreadPool& pool()
{
    static QThreadPool* queue = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("FileOperations"));
        p->setMaxThreadCount(2);
        return p;
    }();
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
