#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// What the library selection bar reads, writes and calls of the rest of the application: the selection, the
// upload Booleans, the view that receives the delete confirmation, the signed-in e-mail, the library folder, and
// the removal of a file and of its record. The application installs an implementation that forwards to its
// shared state, drive and store; tests and the default use the plain in-memory one, which removes files itself
// and keeps no records. Main thread only.
class BottomBarContext {
public:
    enum UploadFlag { isCancelUploadOperation, isUploadOperationInProgress, uploadStatus, isUploadStarted };

    virtual ~BottomBarContext() = default;

    virtual QStringList uploadDriveDataSource() const { return m_selection; }
    virtual void setUploadDriveDataSource(const QStringList& paths) { m_selection = paths; }
    virtual bool uploadFlag(UploadFlag flag) const { return m_flags[flag]; }
    virtual void setUploadFlag(UploadFlag flag, bool on) { m_flags[flag] = on; }
    virtual QWidget* sharedView() const { return m_sharedView; }
    virtual void setSharedView(QWidget* view) { m_sharedView = view; }
    virtual QString emailString() const { return m_email; }
    virtual void setEmailString(const QString& email) { m_email = email; }
    // The library folder ("Velmo" under the home folder); only files inside it are ever removed.
    virtual QString qorxFolderPath() const { return m_libraryFolder; }
    virtual void setQorxFolderPath(const QString& path) { m_libraryFolder = path; }

    // Removes the file or folder at path; true when it is gone.
    virtual bool removeLocalFiles(const QString& path);
    // Deletes the user's file record for the path.
    virtual void deleteFile(const QString& email, const QString& identifier);

    static BottomBarContext& shared();
    // Installs the application's implementation (not owned); nullptr returns to the in-memory one.
    static void setShared(BottomBarContext* context);
    static void resetShared();

private:
    QStringList m_selection;
    bool m_flags[4] = {false, false, false, false};
    QPointer<QWidget> m_sharedView;
    QString m_email;
    QString m_libraryFolder;
};
