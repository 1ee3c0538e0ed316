#pragma once

// FFmpeg's libraries (libavformat, libavcodec, libswscale, libswresample, libavutil) bring some ninety libraries
// into a process, and loading and relocating them was the largest part of the application's start before its
// first window. The executable does not link them: each FFmpeg function it calls is a small entry of its own
// (generated from MediaSymbols.txt) that, on its first call, loads the libraries and jumps to the real function from
// then on. A function missing from the list links the library again (the test mediaLibrariesLoadOnDemand says so).
namespace MediaLibraries {
// Loads the libraries and binds every entry now; once, from any thread. The application calls it on a worker after
// its first paint, so no later call waits for the loading.
void load();
}
