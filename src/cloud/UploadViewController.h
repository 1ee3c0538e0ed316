#pragma once

#include "core/TextEnumerations.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include "core/DelegateReceiver.h"

class CircularProgressView;
class DataProvider;
class GlobalObjects;
class QFrame;
class QLabel;
class QPushButton;

// The bar the home window shows while the upload list goes to Google Drive or one video goes to YouTube: it
// checks the host can be reached, starts the upload, counts the files that arrived ("2/5"), tells the outcome in
// an alert and asks its owner to dismiss it. Its cancel button stops the upload. The upload list and the upload
// flags are the library session's (objects).
//
// The owner sets "uploadDestination" (an UploadType value) before the bar is shown and hands itself over through
// setDelegate(); the delegate's dismissUploadBar() (an invokable method) empties the lists and removes the bar.
class UploadViewController : public QWidget, public DelegateReceiver {
    Q_OBJECT
    Q_PROPERTY(int uploadDestination READ uploadDestinationValue WRITE setUploadDestinationValue)
public:
    static const QString kDismissUploadBar;

    explicit UploadViewController(GlobalObjects& objects, QWidget* parent = nullptr);
    ~UploadViewController() override;

    void setDelegate(QObject* delegate) override;
    UploadType uploadDestination() const { return m_uploadDestination; }
    void setUploadDestination(UploadType destination) { m_uploadDestination = destination; }
    int uploadDestinationValue() const { return static_cast<int>(m_uploadDestination); }
    void setUploadDestinationValue(int value);

    void startUpload();
    void startYouTubeUpload();
    void cancelUploadOperation();

    QString counterText() const;
    QString statusText() const;
    // The bytes of the file on its way ("Video.mp4: 12.0 MB of 46.0 MB"); empty before the first report.
    QString progressText() const;
    bool isProgressSpinning() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void viewDidLoad();
    void uploadToDriveEnded(bool success, const std::shared_ptr<bool>& resultShown);
    void youTubeUploadEnded(const QString& error);
    void fileUploadSuccessStatus(qint64 successCount);
    void fileUploadProgress(const QString& name, qint64 sent, qint64 total);
    void dismissUploadBar();
    void stopProgress();
    void askDelegateToDismiss();
    DataProvider& dataProvider();

    GlobalObjects& m_objects;
    QFrame* m_uploadBarView = nullptr;
    CircularProgressView* m_manualCircularProgress = nullptr;
    QLabel* m_uploadingLabel = nullptr;
    QFrame* m_uploadingNSView = nullptr;
    QLabel* m_uploadingStatusLbl = nullptr;
    QLabel* m_progressLbl = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_totalFilesToUpload = QStringLiteral("0");
    // Files of this upload that were not sent because a file of that name is already on the drive.
    QStringList m_skipped;
    QPointer<QObject> m_delegate;
    UploadType m_uploadDestination = UploadType::gdrive;
    std::unique_ptr<DataProvider> m_dataProvider;
    bool m_loaded = false;
};
