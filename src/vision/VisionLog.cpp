#include "VisionLog.h"

#include <iostream>
#include <mutex>

void visionLogLine(const std::string& line)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::cout << line << std::endl;
}
