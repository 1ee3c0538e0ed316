#pragma once

#include <QString>

#include <functional>

class QObject;

// The messages the file forms show, and the drive-host check that comes before any Google Drive work.
namespace FileFormAlerts {
// "No Internet Connection" / "Please check your internet connection"; OK hides the loading overlay, then runs
// afterOk.
void showNoInternetConnection(std::function<void()> afterOk = {});
// A failed operation, told to the user.
void showFailure(const QString& title, const QString& message);
// done(true) at once when drive (the drive the user chose) is "My Drive"; on any other drive done(whether the drive
// host answered), on the main thread, dropped when context has gone.
void checkDriveHost(const QString& drive, const QObject* context, std::function<void(bool reachable)> done);
}
