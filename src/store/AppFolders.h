#pragma once

#include <QString>

// Makes sure the media library folders exist ("Velmo" in the home folder, with "Recording" and "Screens
// Capture") and records their locations in the shared state. Failures are dropped: the later write into a
// missing folder reports its own.
void createAppFolders();
// The library's "Recording" folder (the one createAppFolders records), made if need be; an absolute path, never one
// relative to where the application was started.
QString libraryRecordingFolder();
// The library's "Screens Capture" folder, made if need be, as an absolute path; empty without a home folder.
QString libraryScreensCaptureFolder();
