#pragma once

#include <functional>

class QObject;

// Disk work of the file forms that can take a while (removing a folder tree, walking the library) runs on the
// "FileOperations" pool; its answer comes back on the main thread.
namespace FileWork {
template <class T> void run(std::function<T()> work, std::function<void(const T&)> done);
void runThen(std::function<void()> work, std::function<void()> done);
}

#include "core/MainThread.h"

#include <QThreadPool>

namespace FileWork {
QThreadPool& pool();

template <class T> void run(std::function<T()> work, std::function<void(const T&)> done)
{
    pool().start([work = std::move(work), done = std::move(done)] {
        T result = work();
        onMain([done, result = std::move(result)] { done(result); });
    });
}
}
