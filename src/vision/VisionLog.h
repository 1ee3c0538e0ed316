#pragma once

#include <sstream>
#include <string>

// The vision engines write their diagnostics to standard output, one whole line per message, never interleaved
// between the caller's thread, the worker and a detection pass.
void visionLogLine(const std::string& line);

template <typename... Parts>
void visionLog(const Parts&... parts)
{
    std::ostringstream out;
    (out << ... << parts);
    visionLogLine(out.str());
}
