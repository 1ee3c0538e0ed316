#pragma once

#include <QString>

#include <functional>

// A short-lived worker thread named after the operation it carries ("GetFoldersForGoogleDrive" …), so a thread
// list or a debugger shows which cloud operation is running. Each call gets its own thread at the highest
// priority; the thread ends with its work item and cleans itself up on the main thread.
class LabelledQueue {
public:
    static void run(const QString& label, std::function<void()> workItem);
};
