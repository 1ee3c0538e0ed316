#pragma once

#include <sstream>
#include <string>

// The vision engines' diagnostics go to the application's log, one whole line per message, never interleaved
// between the caller's thread, the worker and a detection pass: what happens once (start, stop, a detection, an
// error) at the debug level, what happens for every frame at the information level, which the log leaves out
// unless it is asked for. Nothing reaches standard output.
void visionLogLine(const std::string& line, bool everyFrame);

template <typename... Parts>
void visionLog(const Parts&... parts)
{
    std::ostringstream out;
    (out << ... << parts);
    visionLogLine(out.str(), false);
}

// A line written for every frame.
template <typename... Parts>
void visionTrace(const Parts&... parts)
{
    std::ostringstream out;
    (out << ... << parts);
    visionLogLine(out.str(), true);
}
