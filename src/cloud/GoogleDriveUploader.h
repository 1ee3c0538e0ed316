#pragma once

#include "GoogleAPI.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class GlobalObjects;

// Moves local files into the application's folder on Google Drive, for the whole process. Two flows:
// - the manual upload of a library session's upload list (uploadDriveDataSource), one file about every second (a
//   timer paces the hand-offs, so nothing ever sleeps); every success posts "fileUploadSuccessCountNotification"
//   with the run's success count, and one completion reports the run. The session's cancel flag stops a run.
// - the automatic upload of one capture, handed to the Drive client through the serial "AutomaticUploadQueue"
//   thread; the client's answer goes back to that caller unchanged.
// Both upload into the folder whose identifier the data provider left in the preference "preferenceName". The
// uploader never makes folders, never touches local files and never touches the interface. Main thread, except
// automaticUploadFile, which may be called from any thread.
class GoogleDriveUploader : public QObject {
    Q_OBJECT
public:
    using BoolDone = std::function<void(bool)>;

    static const QString kSuccessCountNotification;
    // A file of a manual run whose name was already in the folder: it was skipped, not uploaded. Object: the file's
    // name.
    static const QString kSkippedNotification;
    // How far the upload of a manual run's file has come. Object: the file's name; user info "sent" and "total"
    // (bytes).
    static const QString kProgressNotification;

    static GoogleDriveUploader& shared();

    // completion(true) when every file of the run was reported uploaded, false when one failed or the list was
    // empty at the start; called at most once per run, and never after a cancel. objects is read until the run
    // ends; abandoned (optional) tells that the caller is gone, which stops the run as a cancel does, before
    // objects is read again.
    void uploadToDrive(GlobalObjects& objects, BoolDone completionHandler, std::function<bool()> abandoned = {});
    // completion is the Drive client's upload answer; not called when no folder identifier is stored.
    void automaticUploadFile(const QString& filePath, GoogleAPI::UploadDone completionHandler);

    GoogleAPI& googleDrive() { return *m_googleDrive; }

    ~GoogleDriveUploader() override;

private:
    struct Run;
    GoogleDriveUploader();
    void handOff(const std::shared_ptr<Run>& run, int index);
    void answered(const std::shared_ptr<Run>& run, const QString& path, bool success, const QString& message);

    QThread m_automaticQueue;
    QObject* m_automaticWorker = nullptr;
    std::unique_ptr<GoogleAPI> m_googleDrive;
    // Hand-offs of a run that a newer run replaced stop at their next step.
    quint64 m_generation = 0;
};
